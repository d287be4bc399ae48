#pragma once
// Small tile helpers shared by the computer player's sources. Every array here is sorted (suit,
// then rank); taking tiles out of a sorted array leaves it sorted, so nothing is sorted again.
#include <cstring>

#include "core/MjPlayer.h"
#include "core/Tiles.h"

namespace mjai {

// The hand plus every meld's tile repeated by its count: 14 + 5 x 4 at most.
constexpr int kWholeMax = MJ_HAND_MAX + MJ_MELD_MAX * 4;

// The seat's hand, at most 14 tiles, sorted.
inline int CopyHand(const CMjPlayer& p, tagMj* out) {
  int n = p.HandCount();
  std::memcpy(out, p.mjHand, sizeof(tagMj) * n);
  SortMj(out, n);
  return n;
}

// A meld's count as a number of tiles; a damaged count never reaches past four.
inline int MeldTiles(const tagMeld& m) { return m.nCount < 0 ? 0 : m.nCount > 4 ? 4 : m.nCount; }

// The tiles (at most 14) with the melds' tiles, sorted; out holds kWholeMax.
inline int BuildWhole(const CMjPlayer& p, const tagMj* mj, int n, tagMj* out) {
  if (n > MJ_HAND_MAX) n = MJ_HAND_MAX;
  int k = 0;
  for (int i = 0; i < n; i++) out[k++] = mj[i];
  for (int i = 0; i < p.MeldCount(); i++)
    for (int c = 0; c < MeldTiles(p.meld[i]); c++) out[k++] = p.meld[i].mj;
  SortMj(out, k);
  return k;
}

// The runs of equal tiles of a sorted array, in order: f(tile, length).
template <typename F>
void ForEachRun(const tagMj* mj, int n, F f) {
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && IsSameMj(mj[j], mj[i])) j++;
    f(mj[i], j - i);
    i = j;
  }
}

inline int CountRunsOf(const tagMj* mj, int n, int len) {
  int c = 0;
  ForEachRun(mj, n, [&](tagMj, int l) { c += l == len; });
  return c;
}

// All pungs waiting: no run of one tile, at most two runs of two.
inline bool PungRuns(const tagMj* mj, int n) {
  int singles = 0, pairs = 0;
  ForEachRun(mj, n, [&](tagMj, int l) {
    singles += l == 1;
    pairs += l == 2;
  });
  return singles == 0 && pairs <= 2;
}

inline tagMj MakeMj(int rank, int suit) { return tagMj{static_cast<int8_t>(rank), static_cast<int8_t>(suit)}; }

// The tiles without positions a and b (a < b, b may be -1 for one position only).
inline void Without(const tagMj* mj, int n, int a, int b, tagMj* rest) {
  int k = 0;
  for (int i = 0; i < n; i++)
    if (i != a && i != b) rest[k++] = mj[i];
}

// The first later position of the front's suit and rank front + d, or -1.
inline int FindPartner(const tagMj* mj, int n, int d) {
  for (int i = 1; i < n; i++)
    if (mj[i].suit == mj[0].suit && mj[i].rank == mj[0].rank + d) return i;
  return -1;
}

// Front groups of a sorted array: the rest is written to rest in order.
inline bool TakeSame(const tagMj* mj, int n, int len, tagMj* rest) {
  if (n < len) return false;
  for (int i = 1; i < len; i++)
    if (!IsSameMj(mj[i], mj[0])) return false;
  std::memcpy(rest, mj + len, sizeof(tagMj) * (n - len));
  return true;
}

inline bool TakeShun(const tagMj* mj, int n, tagMj* rest) {
  if (n < 3) return false;
  int p1 = FindPartner(mj, n, 1), p2 = FindPartner(mj, n, 2);
  if (p1 < 0 || p2 < 0) return false;
  int k = 0;
  for (int i = 1; i < n; i++)
    if (i != p1 && i != p2) rest[k++] = mj[i];
  return true;
}

// A leaf shape of a split search: pairs, partials, singles.
struct Shape {
  int nPairs, nPartials, nSingles;
};

// Whether a search state can still end in one of the shapes: the counts only grow, and what the
// shape does not take must go into sets of three (or four, where four equal tiles are a set).
template <int N>
bool CanReach(const Shape (&shapes)[N], int nPairs, int nPartials, int nSingles, int nLeft, bool fours) {
  for (const Shape& sh : shapes) {
    if (sh.nPairs < nPairs || sh.nPartials < nPartials || sh.nSingles < nSingles) continue;
    int sets = nLeft - 2 * (sh.nPairs - nPairs) - 2 * (sh.nPartials - nPartials) - (sh.nSingles - nSingles);
    if (sets < 0) continue;
    if (sets % 3 == 0 || (fours && sets != 1 && sets != 2 && sets != 5)) return true;
  }
  return false;
}

}  // namespace mjai
