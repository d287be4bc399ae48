/*
 * Tests the tile helpers: mapping between wall indices 0..107 and tiles, ordering and equality,
 * sorting, and removing, counting and swapping within arrays. Tiles are built from short text and
 * compared by their text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Tiles.h"
#include "platform/Random.h"
#include "support/HandText.h"

TEST(Tiles, WallIndexConversions) {
  struct {
    int index;
    tagMj mj;
  } cases[] = {{0, {1, 0}},   {8, {9, 0}},   {9, {1, 0}},    {35, {9, 0}},  {36, {1, 1}},
               {71, {9, 1}},  {72, {1, 2}},  {107, {9, 2}},  {108, {0, 0}}, {-1, {0, 0}},
               {-128, {0, 0}}, {127, {0, 0}}, {2, {3, 0}},   {29, {3, 0}}};
  // Each suit spans 36 indices, four copies of nine ranks. The rank is index % 9 + 1 and the suit
  // is index / 36, so 29 gives (3, 0). Indices outside 0..107 give {0, 0}.
  for (auto& c : cases) EXPECT_EQ(IndexToMj(c.index), c.mj) << c.index;

  // Suit 2 starts at 72, so rank 9's first copy is 72 + 8.
  EXPECT_EQ(MjToIndex(Tile("9b")), 80);  // the first copy, not the last
  for (int i = 0; i < 108; i++) {
    tagMj t = IndexToMj(i);
    EXPECT_EQ(IndexToMj(MjToIndex(t)), t);
    EXPECT_EQ(MjToIndex(t) % 9, i % 9);
  }
}

TEST(Tiles, OrderComparesSuitThenRankAsSignedBytes) {
  // The suit decides before the rank, so a low rank in a higher suit compares greater.
  EXPECT_TRUE(MjGreater(Tile("1t"), Tile("9w")));
  EXPECT_TRUE(MjGreater(Tile("5b"), Tile("4b")));
  EXPECT_FALSE(MjGreater(Tile("4b"), Tile("4b")));
  EXPECT_FALSE(MjGreater(tagMj{1, -1}, Tile("1w")));  // a negative suit sorts first
  EXPECT_TRUE(IsSameMj(Tile("3t"), tagMj{3, 1}));
  EXPECT_FALSE(IsSameMj(Tile("3t"), Tile("3b")));
  tagMj a{};
  CopyMj(a, Tile("7b"));
  EXPECT_EQ(a, Tile("7b"));
}

TEST(Tiles, SortMatchesTheExchangeSortOnRandomArrays) {
  pf::srand(7);
  for (int round = 0; round < 2000; round++) {
    int n = pf::rand() % 15;
    std::vector<tagMj> v(n);
    // Ranks -1..9 and suits 0..3 include values outside the valid tiles, so the signed ordering is
    // tested too.
    for (auto& t : v) t = tagMj{static_cast<int8_t>(pf::rand() % 11 - 1), static_cast<int8_t>(pf::rand() % 4)};
    if (round % 3 == 0) SortMj(v.data(), n);  // already sorted input takes the short way
    std::vector<tagMj> ref = v;
    // Selection by exchange: after pass i, ref[i] holds the smallest of ref[i..n-1].
    for (int i = 0; i < n - 1; i++)
      for (int j = i; j < n; j++)
        if (MjGreater(ref[i], ref[j])) std::swap(ref[i], ref[j]);
    SortMj(v.data(), n);
    ASSERT_EQ(Text(v), Text(ref));
  }
  tagMj one[1] = {{5, 1}};
  SortMj(one, 1);
  // Counts of 1 and 0 leave the array unchanged.
  SortMj(one, 0);
  EXPECT_EQ(one[0], Tile("5t"));
}

TEST(Tiles, RemoveHasAndCount) {
  auto v = Tiles("1w 22w 3t");
  // The four tiles are 1w 2w 2w 3t. The later tiles shift left over the first 2w, and the last
  // slot keeps its old 3t.
  EXPECT_TRUE(RemoveMj(v.data(), 4, Tile("2w")));
  EXPECT_EQ(Text(v), "1w2w3t3t");  // first copy gone, last slot keeps its value
  EXPECT_FALSE(RemoveMj(v.data(), 4, Tile("9b")));
  EXPECT_EQ(Text(v), "1w2w3t3t");
  EXPECT_FALSE(RemoveMj(v.data(), 0, Tile("1w")));
  EXPECT_TRUE(RemoveMj(v.data(), 1, Tile("1w")));

  auto h = Tiles("1w 22w 3t 2w");
  // Five tiles with three 2w; a negative count finds none.
  EXPECT_EQ(CountMj(h.data(), 5, Tile("2w")), 3);
  EXPECT_EQ(CountMj(h.data(), -3, Tile("2w")), 0);
  EXPECT_TRUE(HasMj(h.data(), 5, Tile("3t")));
  // A count of 3 covers only 1w 2w 2w.
  EXPECT_FALSE(HasMj(h.data(), 3, Tile("3t")));
  SwapMj(h.data(), 0, 3);
  EXPECT_EQ(Text(h), "3t2w2w1w2w");
}
