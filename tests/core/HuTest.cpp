#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Hu.h"
#include "core/MjPlayer.h"
#include "core/MyHu.h"
#include "platform/Random.h"
#include "support/HandText.h"

namespace {

// Fan flags as a bit mask, for readable tables.
int FlagMask(const uint8_t* f) {
  int m = 0;
  for (int i = 0; i < 8; i++)
    if (f[i]) m |= 1 << i;
  return m;
}
constexpr int QIDUI = 1 << FAN_QIDUI, LONG = 1 << FAN_LONGQIDUI, QING = 1 << FAN_QINGYISE,
              DUI = 1 << FAN_DUIDUI, JIANG = 1 << FAN_JIANGDUI, YAOJIU = 1 << FAN_DAIYAOJIU;

std::string Waits(CHu& hu, const std::string& hand) {
  auto h = Sorted(Tiles(hand));
  tagMj ting[MJ_TING_MAX];
  int count = -1;
  bool ok = hu.GetTingPai(h.data(), static_cast<int>(h.size()), ting, &count);
  EXPECT_EQ(ok, count > 0) << hand;
  std::vector<tagMj> v(ting, ting + count);
  for (int i = 0; i < count; i++)
    for (int j = i + 1; j < count; j++) EXPECT_FALSE(IsSameMj(ting[i], ting[j])) << hand;  // each once
  return Text(Sorted(v));
}

// The rules switches are process-wide: every test starts from a fresh checker, which sets them.
class HuTest : public ::testing::Test {
 protected:
  CHu hu;
  CMjPlayer player;
};

}  // namespace

struct CanHuCase {
  const char* hand;
  const char* melds;
  char que;  // the declared void suit ('w', 't', 'b'), or '-' for DingQue off
  bool win;
  int fan, flags, roots;
};

TEST_F(HuTest, CanHuFansFlagsAndRoots) {
  const CanHuCase cases[] = {
      // seven pairs, one suit
      {"11223344556677w", "", 't', true, 5, QIDUI | QING, 0},
      // seven pairs with a root
      {"11112233445566w", "", 't', true, 6, QIDUI | LONG | QING, 1},
      // all pungs and one suit
      {"11122233344455w", "", 't', true, 4, QING | DUI, 0},
      // the lone 5 ends the all-pungs runs; two roots
      {"11222333344445w", "", 't', true, 5, QING, 2},
      // complete without a pair: all pungs and two roots
      {"11112222333444w", "", 't', true, 6, QING | DUI, 2},
      // three suits in the hand never win
      {"11w 123t 456t 789t 234b", "", '-', false, 1, 0, 0},
      {"11w 22w 33t 44t 55b 66b 77b", "", '-', false, 1, 0, 0},
      // a meld brings in the third suit
      {"11w 123t 456t 789t", "5b:3", '-', false, 1, 0, 0},
      {"11w 123t 456t 789t", "5t:3", 'b', true, 2, 0, 1},  // the meld's fourth tile is in the hand
      // the void suit held in the hand is refused, in a meld it is not looked at
      {"11122233344455w", "", 'w', false, 0, 0, 0},
      {"11122233344455w", "", '-', true, 4, QING | DUI, 0},
      {"111222333 55t", "1w:3", 'w', true, 2, DUI, 0},
      // 1 or 9 in every group, and a root in the hand
      {"111w 123w 789w 999t 11t", "", 'b', true, 4, YAOJIU, 1},
      {"123w 789w 11t", "1w:3 9t:4", 'b', true, 5, YAOJIU, 2},
      {"123w 789w 11t", "5w:3 9t:4", 'b', true, 2, 0, 1},
      // all pungs of 2, 5 and 8; a meld of another rank spoils 将对 but not 大对子
      {"222w 555w 888w 222t 55t", "", 'b', true, 4, DUI | JIANG, 0},
      {"222w 555w 888w 55t", "3t:3", 'b', true, 2, DUI, 0},
      {"55w", "2w:3 8w:4 5t:3 2t:3", 'b', true, 5, DUI | JIANG, 1},
      // a kong meld, and a pung meld whose fourth tile is in the hand, are roots
      {"11w 567t", "7t:3 2w:3 9w:4", 'b', true, 3, 0, 2},
      // not complete
      {"11223344556678w", "", 't', false, 1, 0, 0},
      {"1122334455667w 8t", "", 'b', false, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hand) + " melds " + c.melds);
    CHu check;
    check.SetRefuseQue(c.que != '-');
    CMjPlayer p;
    p.bQue = c.que == 'w' ? 0 : c.que == 't' ? 1 : 2;
    SetMelds(p, c.melds);
    auto h = Sorted(Tiles(c.hand));
    int fan = 0;
    uint8_t flags[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    p.nRoots = 77;
    bool win = check.CanHu(p, h.data(), static_cast<int>(h.size()), &fan, flags);
    EXPECT_EQ(win, c.win);
    if (c.fan == 0) continue;  // refused before anything was counted
    EXPECT_EQ(fan, c.fan);
    EXPECT_EQ(FlagMask(flags), c.flags);
    EXPECT_EQ(p.nRoots, c.roots);
    if (c.win) {
      EXPECT_EQ(FlagMask(p.bFan), c.flags);
    }
  }
}

TEST_F(HuTest, RuleSwitchesTurnTheirFansOff) {
  auto h = Sorted(Tiles("222w 555w 888w 222t 55t"));
  player.bQue = 2;
  int fan = 0;
  uint8_t flags[8];
  CHu::Set258(0);
  EXPECT_TRUE(hu.CanHu(player, h.data(), 14, &fan, flags));
  EXPECT_EQ(fan, 2);
  EXPECT_EQ(FlagMask(flags), DUI);

  auto y = Sorted(Tiles("111w 123w 789w 999t 11t"));
  CHu::Set19(0);
  EXPECT_TRUE(hu.CanHu(player, y.data(), 14, &fan, flags));
  EXPECT_EQ(fan, 2);  // the root alone
  EXPECT_EQ(CHu::Get19(), 0);

  CHu another;  // every construction switches both on again
  EXPECT_EQ(CHu::Get19(), 1);
  EXPECT_EQ(CHu::Get258(), 1);
}

TEST_F(HuTest, PassedWinLockRefusesWinsNotAboveTheFanPassed) {
  auto h = Sorted(Tiles("11122233344455w"));  // fan 4
  player.bQue = 1;
  player.bPassHu = 1;
  int fan = 0;
  uint8_t flags[8];
  struct {
    int passed;
    bool win;
  } cases[] = {{3, true}, {4, false}, {5, false}};
  for (auto c : cases) {
    player.nPassHuFan = c.passed;
    EXPECT_EQ(hu.CanHu(player, h.data(), 14, &fan, flags), c.win) << c.passed;
    EXPECT_EQ(fan, 4);
    EXPECT_EQ(FlagMask(player.bFan), QING | DUI);  // written before the lock refuses
  }
  player.bPassHu = 0;
  EXPECT_TRUE(hu.CanHu(player, h.data(), 14, &fan, nullptr));
}

TEST_F(HuTest, BadInputIsRefusedWithoutTouchingMemoryOutside) {
  hu.SetRefuseQue(false);
  auto h = Sorted(Tiles("11122233344455w 5w"));
  int fan = 0;
  EXPECT_FALSE(hu.CanHu(player, h.data(), 15, &fan, nullptr));
  EXPECT_FALSE(hu.CanHu(player, h.data(), 0, &fan, nullptr));
  EXPECT_FALSE(hu.CanHu(player, h.data(), -1, &fan, nullptr));
  std::vector<tagMj> bad = {{1, 0}, {1, 0}, {12, 0}, {12, 0}, {12, 0}};
  EXPECT_FALSE(hu.CanHu(player, bad.data(), 5, &fan, nullptr));
  bad = {{1, 0}, {1, 0}, {3, 7}, {3, 7}, {3, 7}};
  EXPECT_FALSE(hu.CanHu(player, bad.data(), 5, &fan, nullptr));

  // melds beyond five and sizes beyond four are clamped, never copied past the whole hand
  auto p2 = Sorted(Tiles("55w"));
  player.nMeldCount = 1000;
  for (auto& m : player.meld) m = tagMeld{Tile("2w"), 1 << 30};
  EXPECT_TRUE(hu.CanHu(player, p2.data(), 2, &fan, nullptr));
  EXPECT_EQ(player.nRoots, 0);  // five melds of 2w at four: one run of twenty
  player.meld[0].mj = tagMj{0, 9};
  EXPECT_FALSE(hu.CanHu(player, p2.data(), 2, &fan, nullptr));

  tagMj ting[MJ_TING_MAX];
  int count = 5;
  EXPECT_FALSE(hu.GetTingPai(h.data(), 15, ting, &count));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(CHu::IsHuSplit(h.data(), 15, false));
  EXPECT_FALSE(CHu::IsTingSplit(h.data(), 15, 0, 0, 0));
}

TEST_F(HuTest, SplitTests) {
  struct {
    const char* hand;
    bool hu, yaojiu;
  } cases[] = {
      {"", true, true},
      {"5w", false, false},
      {"11w", true, true},
      {"1111w", true, true},  // four equal count as one set
      {"1111 2222 333 444w", true, false},
      {"11 123 789w 999t", true, true},
      {"11 234w", true, false},
      {"55 789w", true, false},  // the pair lacks a 1 or 9
      {"1122w", false, false},   // at most one pair
      {"123 135w", false, false},
  };
  for (auto& c : cases) {
    auto h = Sorted(Tiles(c.hand));
    int n = static_cast<int>(h.size());
    EXPECT_EQ(CHu::IsHuSplit(h.data(), n, false), c.hu) << c.hand;
    EXPECT_EQ(CHu::IsYaoJiuSplit(h.data(), n, false), c.yaojiu) << c.hand;
  }
  auto pairTaken = Sorted(Tiles("11 234w"));
  EXPECT_FALSE(CHu::IsHuSplit(pairTaken.data(), 5, true));

  struct {
    const char* hand;
    bool ting, yaojiu;
  } tings[] = {
      {"5w", true, false},
      {"9w", true, true},
      {"2355w", true, false},
      {"1255w", true, false},   // 1-2 waits on 3
      {"1199w", true, true},    // two pairs
      {"7899w", true, true},    // 789 and a lone 9
      {"1122w", true, false},   // two pairs, but 22 holds no 1 or 9
      {"1357w", false, false},
      {"111 234 567 789 9w", true, false},
      {"123 789 111w 999t 5b", true, false},  // the lone tile must be a 1 or 9 as well
  };
  for (auto& c : tings) {
    auto h = Sorted(Tiles(c.hand));
    int n = static_cast<int>(h.size());
    EXPECT_EQ(CHu::IsTingSplit(h.data(), n, 0, 0, 0), c.ting) << c.hand;
    EXPECT_EQ(CHu::IsYaoJiuTing(h.data(), n, 0, 0, 0), c.yaojiu) << c.hand;
  }
}

TEST_F(HuTest, WaitsOfReadyHands) {
  struct {
    const char* hand;
    const char* waits;
  } cases[] = {
      {"2355w", "1w4w"},
      {"5589w", "7w"},
      {"1255w", "3w"},
      {"4556w", "5w"},
      {"5577w", "5w7w"},
      {"5w", "5w"},
      {"1112355w", "1w4w5w"},  // every split counts
      {"1112345678999w", "1w2w3w4w5w6w7w8w9w"},
      {"8999w", "7w8w"},  // 8 9999 is not complete
      {"11w 55t", "1w5t"},
      {"1w 5t", ""},
      {"11w 33w 55w 77w 99w 22t 4t", ""},  // seven-pairs waits are not listed
      {"1357w", ""},
      {"1111t 22t 555t 6666t", ""},  // a fourth 5t would complete it, but never as a wait
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(Waits(hu, c.hand), c.waits) << c.hand;
}

TEST_F(HuTest, CheckTingTriesEveryDiscardAgainstTheRest) {
  hu.SetRefuseQue(false);
  uint8_t out[3] = {9, 9, 9};
  struct {
    const char* hand;  // the drawn tile last, unsorted
    const char* melds;
    int out0, out1, out2;
  } cases[] = {
      {"2355t 9w", "", 1, 1, 0},    // the drawn 9w is the only wan: discard it, wait on 1t and 4t
      {"5589t 1w", "", 1, 0, 1},    // one wait
      {"2355t 9w", "1b:3", 1, 1, 0}, // the other discards would leave three suits
      {"1357t 9w", "", 0, 0, 0},
  };
  for (auto& c : cases) {
    CMjPlayer p;
    SetMelds(p, c.melds);
    auto h = Tiles(c.hand);
    bool any = hu.CheckTing(p, h.data(), static_cast<int>(h.size()), out);
    EXPECT_EQ(any, c.out0 == 1) << c.hand;
    EXPECT_EQ(out[0], c.out0) << c.hand;
    EXPECT_EQ(out[1], c.out1) << c.hand;
    EXPECT_EQ(out[2], c.out2) << c.hand;
  }
  CMjPlayer declared;
  declared.bTing = 1;
  auto h = Tiles("2355t 9w");
  EXPECT_FALSE(hu.CheckTing(declared, h.data(), 5, out));
  EXPECT_EQ(out[0] + out[1] + out[2], 0);
}

TEST_F(HuTest, MarkTingDiscardsMarksHandAndDrawnPositions) {
  struct {
    const char* hand;
    const char* got;
    int mode;
    const char* marks;  // bCanSelect for positions 0..count (the last is the drawn tile)
  } cases[] = {
      {"2355t", "9w", 0, "00001"},
      {"2355t", "9w", 1, "00001"},
      {"2355t", "9w", 2, "00000"},
      {"5589t", "9w", 2, "00001"},
      {"1112t", "3t", 1, "11111"},
      {"1112t", "3t", 2, "00000"},
      {"2355t", "5t", 2, "01000"},  // only 3t leaves a single wait (on 2t)
      {"2355t", "5t", 1, "10111"},  // a 5 in the hand and the drawn 5 alike
      {"2355t", "5t", 7, "00000"},
  };
  for (auto& c : cases) {
    CMjPlayer p;
    SetHand(p, c.hand);
    p.bGot = 1;
    p.mjGot = Tile(c.got);
    std::vector<tagMj> tiles(p.mjHand, p.mjHand + p.nMjCount);
    tiles.push_back(p.mjGot);
    bool any = hu.MarkTingDiscards(p, tiles.data(), static_cast<int>(tiles.size()), c.mode);
    std::string marks;
    for (int i = 0; i <= p.nMjCount; i++) marks += static_cast<char>('0' + p.bCanSelect[i]);
    EXPECT_EQ(marks, c.marks) << c.hand << " + " << c.got << " mode " << c.mode;
    EXPECT_EQ(any, marks.find('1') != std::string::npos);
  }
}

namespace {

// An independent reading of a complete split, on counts by kind: groups of four, three, at most
// one pair (exactly one when needPair), and runs of three within a suit.
bool CountsSplit(int* c, bool pair, bool needPair = false) {
  int k = 0;
  while (k < 27 && c[k] == 0) k++;
  if (k == 27) return pair || !needPair;
  bool ok = false;
  for (int take : {4, 3, 2}) {
    if (take == 2 && pair) continue;
    if (c[k] < take) continue;
    c[k] -= take;
    ok = CountsSplit(c, pair || take == 2, needPair);
    c[k] += take;
    if (ok) return true;
  }
  if (k % 9 <= 6 && c[k + 1] && c[k + 2]) {
    c[k]--, c[k + 1]--, c[k + 2]--;
    ok = CountsSplit(c, pair, needPair);
    c[k]++, c[k + 1]++, c[k + 2]++;
  }
  return ok;
}

std::vector<tagMj> RandomHand(int n, int suits) {
  int kinds[27] = {};
  std::vector<tagMj> h;
  int first = pf::rand() % 3;
  while (static_cast<int>(h.size()) < n) {
    int suit = (first + pf::rand() % suits) % 3, rank = pf::rand() % 9 + 1;
    if (kinds[suit * 9 + rank - 1] >= 4) continue;
    kinds[suit * 9 + rank - 1]++;
    h.push_back(tagMj{static_cast<int8_t>(rank), static_cast<int8_t>(suit)});
  }
  return Sorted(h);
}

}  // namespace

// The finder walks the ready-hand tree, whose leaves always end in a pair and never turn three
// equal tiles into four. So every wait it lists completes the hand with a pair, and every such
// completion without a group of four is listed; waits that complete the hand only as sets
// without a pair, or only by making a group of four, are not.
TEST(HuRandom, SplitAndWaitsAgreeWithACountingSearch) {
  pf::srand(2026);
  int complete = 0, ready = 0;
  for (int round = 0; round < 20000; round++) {
    int n = 3 * (pf::rand() % 5) + 1;
    auto h = RandomHand(n + 1, pf::rand() % 2 + 1);
    int c[27] = {};
    for (auto t : h) c[t.suit * 9 + t.rank - 1]++;
    bool split = CHu::IsHuSplit(h.data(), n + 1, false);
    ASSERT_EQ(split, CountsSplit(c, false)) << Text(h);
    complete += split;

    auto w = std::vector<tagMj>(h.begin(), h.begin() + n);
    tagMj ting[MJ_TING_MAX];
    int count = 0;
    CHu hu;
    hu.GetTingPai(w.data(), n, ting, &count);
    ASSERT_EQ(count > 0, CHu::IsTingSplit(w.data(), n, 0, 0, 0)) << Text(w);
    ready += count > 0;
    int wc[27] = {};
    for (auto t : w) wc[t.suit * 9 + t.rank - 1]++;
    for (int k = 0; k < 27; k++) {
      tagMj t{static_cast<int8_t>(k % 9 + 1), static_cast<int8_t>(k / 9)};
      bool listed = HasMj(ting, count, t);
      wc[k]++;
      bool withPair = CountsSplit(wc, false, true);
      bool four = false;
      for (int x : wc) four = four || x >= 4;
      wc[k]--;
      ASSERT_TRUE(!listed || withPair) << Text(w) << " lists " << Text(&t, 1);
      ASSERT_TRUE(listed || !withPair || four) << Text(w) << " misses " << Text(&t, 1);
    }
  }
  EXPECT_GT(complete, 500);
  EXPECT_GT(ready, 1000);
}

TEST(MyHu, ThirteenTilesOfSixPairsWaitOnTheOddTileAlone) {
  CMyHu my;
  CHu hu;
  struct {
    const char* hand;
    const char* mine;
    const char* plain;
  } cases[] = {
      {"11w 33w 55w 77w 99w 22t 4t", "4t", ""},
      {"1w 33w 55w 77w 99w 22t 44t", "1w", ""},
      {"1111w 33w 55w 77w 22t 4t", "4t", ""},   // four equal are two pairs
      {"11w 22w 33w 44w 55w 66w 7w", "7w", "1w4w7w"},  // the ordinary search does not run
      {"2355w", "1w4w", "1w4w"},  // not 13 tiles: the ordinary search
      {"1112345678999w", "1w2w3w4w5w6w7w8w9w", "1w2w3w4w5w6w7w8w9w"},
  };
  for (auto& c : cases) {
    auto h = Sorted(Tiles(c.hand));
    int n = static_cast<int>(h.size());
    tagMj ting[MJ_TING_MAX];
    int count = 0;
    my.GetTingPai(h.data(), n, ting, &count);
    EXPECT_EQ(Text(Sorted(std::vector<tagMj>(ting, ting + count))), c.mine) << c.hand;
    hu.GetTingPai(h.data(), n, ting, &count);
    EXPECT_EQ(Text(Sorted(std::vector<tagMj>(ting, ting + count))), c.plain) << c.hand;
  }
  EXPECT_EQ(my.Get19(), 1);
  my.Set258(0);
  EXPECT_EQ(my.Get258(), 0);
  EXPECT_EQ(CHu::Get258(), 1);  // its own rule bytes

  // its discard marks follow its own waits
  CMjPlayer p;
  SetHand(p, "11w 33w 55w 77w 99w 22t 4t");
  p.bGot = 1;
  p.mjGot = Tile("6t");
  std::vector<tagMj> tiles(p.mjHand, p.mjHand + 13);
  tiles.push_back(p.mjGot);
  auto sorted = Sorted(tiles);
  EXPECT_TRUE(my.MarkTingDiscards(p, sorted.data(), 14, 2));
  int marked = 0;
  for (int i = 0; i <= 13; i++) marked += p.bCanSelect[i];
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(p.bCanSelect[12] + p.bCanSelect[13], 2);  // the 4t in the hand and the drawn 6t
  EXPECT_FALSE(hu.MarkTingDiscards(p, sorted.data(), 14, 0));
}
