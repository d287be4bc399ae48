#pragma once
#include <bit>
#include <cstdint>

#include "core/Tiles.h"

// Shapes of one suit of a hand, looked up by its nine rank counts. No group spans two suits, so a
// hand splits a given way exactly when its suits do; the table answers in one look-up what the
// split recursion finds by search. Built once, on first use.
namespace hu_table {

enum : uint8_t {
  kSets = 1 << 0,              // kongs, pungs and chows only (nothing at all counts)
  kSetsPair = 1 << 1,          // the same and one pair
  kSetsTwoPairs = 1 << 2,      // ... and two pairs (they may be of one rank)
  kSetsPartial = 1 << 3,       // ... and two tiles one short of a chow
  kSetsPairPartial = 1 << 4,   // ... and a pair and such two tiles
  kSetsSingle = 1 << 5,        // ... and one tile
  kYaoJiuSets = 1 << 6,        // kongs and pungs of 1 or 9, chows 123 and 789
  kYaoJiuSetsPair = 1 << 7,    // the same and a pair of 1 or 9
};

// Counts by kind packed into one word per suit: seven bits a rank, rank 1 lowest, wide enough
// for a hand with its melds. Held in registers, the counts of a hand come without a store per
// tile, and questions over all kinds are a few word operations.
constexpr uint64_t kOnes = [] {  // 1 in each of the nine fields
  uint64_t v = 0;
  for (int r = 0; r < 9; r++) v |= uint64_t{1} << (7 * r);
  return v;
}();
constexpr uint64_t kTops = kOnes << 6;  // the top bit of each field

// The top bit of every field that is not 0.
constexpr uint64_t NonZero(uint64_t packed) { return (packed + 63 * kOnes) & kTops; }

// How many kinds of the three suits are held exactly this many times.
inline int KindsHeld(const uint64_t packed[3], int times) {
  int n = 0;
  for (int s = 0; s < 3; s++) n += std::popcount(~NonZero(packed[s] ^ (kOnes * times)) & kTops);
  return n;
}

struct SuitCounts {
  uint64_t packed[3];
  int key[3];  // each suit's table key
  bool fits;   // no count passes four, so the table has the answer

  // False when a tile is not valid.
  bool Fill(const tagMj* mj, int n);
  // The shape bits of each suit.
  void Shapes(uint8_t s[3]) const;
  int Count(int kind) const { return static_cast<int>((packed[kind / 9] >> (7 * (kind % 9))) & 127); }
};

// Whether the three suits together are sets with at most one pair.
inline bool IsHu(const uint8_t s[3], uint8_t sets, uint8_t pair) {
  int pairs = 0;
  for (int k = 0; k < 3; k++) {
    if (s[k] & sets) continue;
    if (!(s[k] & pair)) return false;
    pairs++;
  }
  return pairs <= 1;
}

// Whether the three suits together are one tile short of sets and a pair: sets with a single
// left, with two pairs, or with a pair and two tiles of a chow.
bool IsTing(const uint8_t s[3]);

}  // namespace hu_table
