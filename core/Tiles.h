#pragma once
#include <cstdint>

// One tile: rank 1 to 9, then suit 0 wan, 1 tiao, 2 tong. Rank 0 with suit 0 is no tile; a field
// that holds a suit alone uses 3 for none. Written out in this byte order everywhere.
struct tagMj {
  int8_t rank;
  int8_t suit;
  bool operator==(const tagMj&) const = default;
};
static_assert(sizeof(tagMj) == 2, "a tile is two bytes");

// Wall indices 0 to 107: 36 per suit, the ranks running 1 to 9 four times.
constexpr int MJ_WALL_SIZE = 108;
constexpr int MJ_HAND_MAX = 14;

inline bool IsValidMj(tagMj mj) { return mj.rank >= 1 && mj.rank <= 9 && mj.suit >= 0 && mj.suit <= 2; }

// Any index outside 0..107 gives no tile (rank 0, suit 0).
tagMj IndexToMj(int index);
// The wall index of the first copy of the kind.
int MjToIndex(tagMj mj);
void CopyMj(tagMj& dest, const tagMj& src);
bool IsSameMj(tagMj a, tagMj b);
// Suit first, then rank, both as signed bytes.
bool MjGreater(tagMj a, tagMj b);
// Ascending by suit, then rank (exchange sort; counts below 2 do nothing).
void SortMj(tagMj* mj, int count);
void SwapMj(tagMj* mj, int i, int j);
// Removes the first equal tile by moving later ones left; the last position keeps its value and
// the count is the caller's to lower.
bool RemoveMj(tagMj* mj, int count, tagMj t);
bool HasMj(const tagMj* mj, int count, tagMj t);
int CountMj(const tagMj* mj, int count, tagMj t);
