/*
 * Precomputes a byte of shape flags for every way one suit can hold 0 to 4 copies of each of its
 * nine ranks. The flags say what that suit can form: pure sets, or sets plus a pair, two pairs, a
 * partial, a pair and a partial, or a single, with one-nine variants. The table is indexed by a
 * base-5 key that SuitCounts::Fill builds alongside the 7-bit packed counts. Shapes looks up all
 * three suits, and IsTing combines their bytes to judge readiness without a search. The table is
 * built once, on first use, by enumerating combinations of groups.
 */
#include "core/HuTable.h"

#include <cstddef>
#include <vector>

namespace hu_table {
namespace {

constexpr int kKeys = 1953125;  // 5 to the 9th: every count vector of one suit

int Key(const uint8_t* c) {
  int key = 0;
  // c[r] is the digit of 5^r, the same key Fill sums tile by tile. Two rank-1 tiles and one rank-2
  // tile give 2 + 5 = 7.
  for (int r = 8; r >= 0; r--) key = key * 5 + c[r];
  return key;
}

struct Table {
  // Holds one byte of shape bits for each count vector, indexed by Key.
  uint8_t bits[kKeys] = {};

  // A group is up to three (rank, count) parts; rank is 0-based.
  struct Group {
    int8_t rank[3];
    int8_t count[3];
    int8_t parts;
  };

  // Applies a group with sign +1 or -1 and reports whether every count stays at most 4. The counts
  // change even when it fails.
  static bool Add(uint8_t* c, const Group& g, int sign) {
    bool ok = true;
    for (int i = 0; i < g.parts; i++) {
      c[g.rank[i]] = static_cast<uint8_t>(c[g.rank[i]] + sign * g.count[i]);
      if (c[g.rank[i]] > 4) ok = false;
    }
    return ok;
  }

  static int Sum(const uint8_t* c) {
    int s = 0;
    for (int r = 0; r < 9; r++) s += c[r];
    return s;
  }

  // Every count vector of at most 14 tiles made of up to four groups of the list, marked with bit.
  void MarkSets(const std::vector<Group>& groups, uint8_t bit, std::vector<std::vector<uint8_t>>* out) {
    uint8_t c[9] = {};
    auto walk = [&](auto&& self, std::size_t from, int depth) -> void {
      // Every vector reached is marked, the empty one included, so a suit with no tiles reads as
      // pure sets. One vector can be reached several ways (three 1-2-3 runs give the same counts
      // as triplets of 1, 2 and 3), so out may hold it more than once.
      bits[Key(c)] |= bit;
      if (out) out->emplace_back(c, c + 9);
      if (depth == 4) return;
      // Groups are chosen in non-decreasing list order, so each multiset is visited once while a
      // group can still repeat.
      for (std::size_t g = from; g < groups.size(); g++) {
        if (Add(c, groups[g], 1) && Sum(c) <= 14) self(self, g, depth + 1);
        // The undo runs whether or not the add overflowed. 8-bit wrapping makes the add followed
        // by the subtract exact, so c returns to its prior counts.
        Add(c, groups[g], -1);
      }
    };
    walk(walk, 0, 0);
  }

  // Marks every set vector with each extra group of the list added on top.
  void MarkWith(const std::vector<std::vector<uint8_t>>& sets, const std::vector<Group>& extras, uint8_t bit) {
    // A vector that is repeated in sets only sets the same bit again.
    for (const auto& s : sets) {
      uint8_t c[9];
      for (const Group& e : extras) {
        for (int r = 0; r < 9; r++) c[r] = s[r];
        if (Add(c, e, 1) && Sum(c) <= 14) bits[Key(c)] |= bit;
      }
    }
  }

  Table() {
    auto same = [](int r, int n) { return Group{{static_cast<int8_t>(r), 0, 0}, {static_cast<int8_t>(n), 0, 0}, 1}; };
    auto two = [](int a, int b) {
      return Group{{static_cast<int8_t>(a), static_cast<int8_t>(b), 0}, {1, 1, 0}, 2};
    };
    auto chow = [](int r) {
      return Group{{static_cast<int8_t>(r), static_cast<int8_t>(r + 1), static_cast<int8_t>(r + 2)}, {1, 1, 1}, 3};
    };

    std::vector<Group> sets, yaojiu, pairs, yaojiuPairs, singles, partials, twoPairs, pairPartials;
    for (int r = 0; r < 9; r++) {
      sets.push_back(same(r, 4));
      sets.push_back(same(r, 3));
      if (r <= 6) sets.push_back(chow(r));
      pairs.push_back(same(r, 2));
      singles.push_back(same(r, 1));
      if (r <= 7) partials.push_back(two(r, r + 1));
      if (r <= 6) partials.push_back(two(r, r + 2));
    }
    // The one-nine sets are the quads and triplets of ranks 1 and 9 (0 and 8 here) and the runs
    // 1-2-3 and 7-8-9.
    for (int r : {0, 8}) {
      yaojiu.push_back(same(r, 4));
      yaojiu.push_back(same(r, 3));
      yaojiuPairs.push_back(same(r, 2));
    }
    yaojiu.push_back(chow(0));
    yaojiu.push_back(chow(6));
    // When a equals b, the two pairs become four copies of one kind.
    for (int a = 0; a < 9; a++)
      for (int b = a; b < 9; b++)
        twoPairs.push_back(a == b ? same(a, 4) : Group{{static_cast<int8_t>(a), static_cast<int8_t>(b), 0}, {2, 2, 0}, 2});
    for (const Group& p : pairs)
      for (const Group& q : partials) {
        Group g = q;
        bool merged = false;
        // A pair whose rank lies inside the partial merges into its count: a pair of 3 with the
        // partial 3-4 gives three 3s and one 4. Otherwise the pair becomes a third part.
        for (int i = 0; i < g.parts; i++)
          if (g.rank[i] == p.rank[0]) g.count[i] = static_cast<int8_t>(g.count[i] + 2), merged = true;
        if (!merged) g.rank[g.parts] = p.rank[0], g.count[g.parts] = 2, g.parts++;
        pairPartials.push_back(g);
      }

    std::vector<std::vector<uint8_t>> setVectors, yaojiuVectors;
    // The plain set vectors are collected first because every other plain shape is built on top of
    // them.
    MarkSets(sets, kSets, &setVectors);
    MarkSets(yaojiu, kYaoJiuSets, &yaojiuVectors);
    MarkWith(setVectors, pairs, kSetsPair);
    MarkWith(setVectors, twoPairs, kSetsTwoPairs);
    MarkWith(setVectors, partials, kSetsPartial);
    MarkWith(setVectors, pairPartials, kSetsPairPartial);
    MarkWith(setVectors, singles, kSetsSingle);
    MarkWith(yaojiuVectors, yaojiuPairs, kYaoJiuSetsPair);
  }
};

const Table& TheTable() {
  // The first call builds the table and pays for the whole enumeration.
  static const Table* table = new Table;  // 2 MB, kept for the life of the program
  return *table;
}

}  // namespace

bool SuitCounts::Fill(const tagMj* mj, int n) {
  static constexpr int kPow5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
  uint64_t p0 = 0, p1 = 0, p2 = 0;
  int k0 = 0, k1 = 0, k2 = 0;
  for (int i = 0; i < n; i++) {
    unsigned suit = static_cast<unsigned>(mj[i].suit), r = static_cast<unsigned>(mj[i].rank - 1);
    // The unsigned casts turn a rank of 0 or below into a large value, so one test rejects both
    // ends. A false return leaves every field unchanged.
    if (suit > 2 || r > 8) return false;
    // Each tile adds 1 to its rank's 7-bit field and 5^rank to its suit's key. The conditional
    // adds avoid branching on the suit.
    uint64_t bit = uint64_t{1} << (7 * r);
    int pow = kPow5[r];
    p0 += suit == 0 ? bit : 0, k0 += suit == 0 ? pow : 0;
    p1 += suit == 1 ? bit : 0, k1 += suit == 1 ? pow : 0;
    p2 += suit == 2 ? bit : 0, k2 += suit == 2 ? pow : 0;
  }
  packed[0] = p0, packed[1] = p1, packed[2] = p2;
  key[0] = k0, key[1] = k1, key[2] = k2;
  // Adding 59 to a field sets its top bit exactly when it holds 5 or more.
  fits = !(((p0 + 59 * kOnes) | (p1 + 59 * kOnes) | (p2 + 59 * kOnes)) & kTops);
  return true;
}

// Meaningful only when fits is set. A count past 4 carries into the next base-5 digit, and the key
// then no longer names the suit's counts.
void SuitCounts::Shapes(uint8_t s[3]) const {
  const Table& t = TheTable();
  for (int k = 0; k < 3; k++) s[k] = t.bits[key[k]];
}

bool IsTing(const uint8_t s[3]) {
  // The leftover lies in one suit, or, as two pairs or a pair and a partial, across two.
  for (int x = 0; x < 3; x++) {
    // The leftover lies in suit x as a single, two pairs, or a pair with a partial, and the other
    // two suits are pure sets.
    if ((s[x] & (kSetsSingle | kSetsTwoPairs | kSetsPairPartial)) && (s[(x + 1) % 3] & kSets) &&
        (s[(x + 2) % 3] & kSets))
      return true;
    if (!(s[x] & kSetsPair)) continue;
    // Otherwise suit x holds a pair and suit y holds a pair or a partial, with the third suit, 3 -
    // x - y, as pure sets. For example, x = 0 and y = 2 leave suit 1.
    for (int y = 0; y < 3; y++)
      if (y != x && (s[y] & (kSetsPair | kSetsPartial)) && (s[3 - x - y] & kSets)) return true;
  }
  return false;
}

}  // namespace hu_table
