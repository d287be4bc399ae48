#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/MjAi.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "support/HandText.h"

namespace {

class MjAiTest : public ::testing::Test {
 public:
  void SetUp() override {
    pf::setClock(&clock);
    for (int i = 0; i < MJ_WALL_SIZE; i++) wall[i] = static_cast<uint8_t>(i);
  }
  void TearDown() override { pf::setClock(nullptr); }

  // A computer seat about to act: void suit chosen but none held, no plans, DingQue off.
  void Seat(const std::string& hand, const std::string& melds = "") {
    p.Reset();
    SetMelds(p, melds);
    SetHand(p, hand);
    p.bQueChosen = 1;
    p.bAiQue = MJ_NO_SUIT;
    p.bQue = MJ_NO_SUIT;
    p.bAiPlan = 0;
    ai.bAvoidQue = 0;
    ai.nPlayersIn = 4;
  }
  void See(const std::string& tiles) {
    for (tagMj t : Tiles(tiles)) seen[t.suit][t.rank]++;
  }
  // Every copy the seat does not hold is on show: nothing is live.
  void AllDead() {
    for (int s = 0; s < 3; s++)
      for (int r = 1; r <= 9; r++) seen[s][r] = 4 - p.CountMj(MakeTile(r, s));
  }
  static tagMj MakeTile(int r, int s) { return tagMj{static_cast<int8_t>(r), static_cast<int8_t>(s)}; }
  std::string Discard(int drawIndex = 60) {
    ai.SelectPlayMj(p, seen, MJ_WALL_SIZE - drawIndex, wall.data(), drawIndex);
    return Text(&p.mjPlay, 1);
  }
  // The value the game's generator gives first after a reseed from the fake clock.
  int FirstRandAfterReseed() {
    pf::srandFromTime();
    return pf::rand();
  }

  pf::FakeClock clock{0, 1234567};
  CMjAi ai;
  CMjPlayer p;
  MjSeenTable seen{};
  std::array<uint8_t, MJ_WALL_SIZE> wall{};
};

TEST_F(MjAiTest, ConstructionDefaults) {
  CMjAi fresh;
  EXPECT_EQ(fresh.nPlayersIn, 4);
  EXPECT_EQ(fresh.bAvoidQue, 1);
  EXPECT_EQ(fresh.GetRefuseQue(), true);
}

TEST_F(MjAiTest, UnseenCountsTakeTheHandAndTheTable) {
  Seat("3w 66w");
  See("3w 55w");
  struct Case {
    const char* a;
    const char* b;
    int unseen;
  } cases[] = {
      {"4w", "5w", 2 + 2},  // 3w: 4 - 1 held - 1 seen; 6w: 4 - 2 held
      {"1w", "2w", 2},      // only 3w
      {"8w", "9w", 4},      // only 7w
      {"4w", "6w", 2},      // the middle 5w: 4 - 2 seen
      {"4w", "7w", 0},      // not a partial
      {"4w", "5t", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ai.GetPartialUnseen(p, Tile(c.a), Tile(c.b), seen), c.unseen) << c.a << c.b;
  EXPECT_EQ(ai.GetUnseenScore(p, Tile("7w"), seen), 16);
  EXPECT_EQ(ai.GetUnseenCount(p, tagMj{0, 0}, seen), 0);
  EXPECT_EQ(ai.GetUnseenCount(p, tagMj{5, 3}, seen), 0);
  // A damaged table never makes a count negative.
  seen[1][4] = 0xFFFFFFFFu;
  EXPECT_EQ(ai.GetUnseenCount(p, Tile("4t"), seen), 0);
}

TEST_F(MjAiTest, TingFanEstimate) {
  struct Case {
    const char* hand;
    const char* melds;
    int fan;
  } cases[] = {
      {"112233w 445566t 7t", "", 3},        // seven pairs
      {"1111222233445w", "", 4},            // seven pairs 3 + one suit 3 + two roots, capped
      {"111w 222t 333b 44w 55t", "", 2},    // all pungs
      {"1122334556799w", "", 3},            // one suit
      {"1122334556799w", "5t:3", 1},        // a meld of another suit: nothing, raised to 1
      {"147w 258t 369b 1w 4t 7b 9b", "", 1},
  };
  for (const Case& c : cases) {
    Seat(c.hand, c.melds);
    EXPECT_EQ(ai.GetTingFan(p, p.mjHand, p.nMjCount), c.fan) << c.hand;
  }
}

TEST_F(MjAiTest, CountFanOfReadyHands) {
  struct Case {
    const char* hand;
    const char* melds;
    bool ready;
    int fan;
  } cases[] = {
      {"1122334455667w", "", true, 5},   // seven pairs + one suit
      {"1112223334445w", "", true, 3},   // one suit; the lone 5 gives no all-pungs bonus
      {"1111223344556w", "", true, 6},   // seven pairs, one suit, a root
      {"222555888w 22t 55t", "", true, 4},  // all pungs of 2, 5 and 8
      {"1112223334w", "5w:4", true, 4},     // one suit and the kong's root
      {"147w 258w 369w 1t4t7t 9t", "", false, 1},
  };
  for (const Case& c : cases) {
    Seat(c.hand, c.melds);
    int fan = -1;
    EXPECT_EQ(ai.CountFan(p, &fan), c.ready) << c.hand;
    EXPECT_EQ(fan, c.fan) << c.hand;
  }
  // IsTing asks of a 14-tile hand whether some discard leaves it ready.
  Seat("1112223334445w 9b");
  EXPECT_TRUE(ai.IsTing(p));
  Seat("147w 258w 369w 1t4t7t 9t 5b");
  EXPECT_FALSE(ai.IsTing(p));
}

TEST_F(MjAiTest, SelectDingQueTakesTheSuitWithFewestTiles) {
  Seat("1234w 1234t 12345b");
  EXPECT_EQ(ai.SelectDingQue(p), 0);
  EXPECT_EQ(p.bQue, 0);
  EXPECT_EQ(p.bAiQue, 0);
  EXPECT_EQ(p.bQueChosen, 1);
  Seat("1234567w 123456t");
  p.bQueChosen = 0;
  EXPECT_EQ(ai.SelectDingQue(p), 2);
  EXPECT_EQ(p.bQue, 2);
  EXPECT_EQ(p.bQueChosen, 1);
  Seat("12w 123456t 12345b", "9w:3");  // a meld counts one tile
  EXPECT_EQ(ai.SelectDingQue(p), 0);
}

TEST_F(MjAiTest, WantPeng) {
  const char* notReady = "11w 47w 258t 369b 14t";
  struct Case {
    const char* name;
    const char* hand;
    const char* tile;
    std::function<void(CMjPlayer&, CMjAi&)> setup;
    bool want;
  } cases[] = {
      {"not ready, holds two", notReady, "1w", {}, true},
      {"holds one", notReady, "4w", {}, false},
      {"seven-pairs plan", notReady, "1w", [](CMjPlayer& p, CMjAi&) { p.bPlanQiDui = 1; }, false},
      {"own void suit", notReady, "1w", [](CMjPlayer& p, CMjAi&) { p.bAiQue = 0; }, false},
      {"declared void suit", notReady, "1w", [](CMjPlayer& p, CMjAi& ai) { p.bQue = 0, ai.bAvoidQue = 1; }, false},
      {"declared void, DingQue off", notReady, "1w", [](CMjPlayer& p, CMjAi&) { p.bQue = 0; }, true},
      {"no void suit chosen", notReady, "1w", [](CMjPlayer& p, CMjAi&) { p.bQueChosen = 0; }, false},
      {"one-suit plan elsewhere", notReady, "1w", [](CMjPlayer& p, CMjAi&) { p.bPlanOneSuit = 1, p.bPlanSuit = 1; }, false},
      {"claims kept to tong", notReady, "1w", [](CMjPlayer& p, CMjAi&) { p.bClaimSuitOnly = 1, p.bClaimSuit = 2; }, false},
      {"ready, no plan", "111w 234w 567w 789w 5t", "1w", {}, false},
      {"ready, one-suit plan on wan", "111w 234w 567w 789w 5t", "1w",
       [](CMjPlayer& p, CMjAi&) { p.bPlanOneSuit = 1, p.bPlanSuit = 0; }, true},
      {"ready for all pungs", "111w 222w 333t 44w 55t", "4w", {}, true},
  };
  for (const Case& c : cases) {
    Seat(c.hand);
    if (c.setup) c.setup(p, ai);
    EXPECT_EQ(ai.WantPeng(p, Tile(c.tile)), c.want) << c.name;
  }
}

TEST_F(MjAiTest, WantGang) {
  struct Case {
    const char* name;
    const char* hand;
    bool qiduiPlan;
    bool want;
  } cases[] = {
      {"not ready", "111w 47w 258t 369b 14t", false, true},
      {"ready, the wait survives the kong", "111w 234t 567t 789t 5b", false, true},
      {"ready, the wait needs the tiles", "111w 33w 55t 77t 99t 22b", false, false},  // seven pairs on 1w
      {"seven-pairs plan", "111w 47w 258t 369b 14t", true, false},
  };
  for (const Case& c : cases) {
    Seat(c.hand);
    p.bPlanQiDui = c.qiduiPlan;
    EXPECT_EQ(ai.WantGang(p, Tile("1w")), c.want) << c.name;
  }
  Seat("111w 47w 258t 369b 14t");
  p.bAiQue = 0;
  EXPECT_FALSE(ai.WantGang(p, Tile("1w")));
}

TEST_F(MjAiTest, ThreeSuitsCountTheMelds) {
  Seat("123w 456t", "");
  EXPECT_FALSE(ai.HasThreeSuits(p));
  Seat("123w 456t", "7b:3");
  EXPECT_TRUE(ai.HasThreeSuits(p));
}

TEST_F(MjAiTest, AllPungsPlan) {
  // Two triplets and three pairs: the claim check says yes at any draw count, the discard plan
  // no longer after eleven draws.
  Seat("111w 222w 33t 44t 55b 6b");
  p.nDrawCount = 11;
  p.bPlanDuiDui = 0;
  EXPECT_TRUE(ai.WantDuiDuiHu(p));
  EXPECT_EQ(p.bPlanDuiDui, 0);  // the short cut leaves the flag alone
  EXPECT_FALSE(ai.PlayDuiDuiHu(p, seen));
  EXPECT_EQ(p.bPlanDuiDui, 0);

  // Early in the hand the plan holds and a loose tile goes: of two, the one with fewer live copies.
  Seat("111w 222w 33t 44t 55b 6b 9b");
  p.nDrawCount = 0;
  See("99b");
  EXPECT_TRUE(ai.PlayDuiDuiHu(p, seen));
  EXPECT_EQ(p.bPlanDuiDui, 1);
  EXPECT_EQ(Text(&p.mjPlay, 1), "9b");

  // Borderline hands are decided by the generator, reseeded from the clock.
  Seat("111w 22w 33t 44b 5b 6b 7t");
  p.nDrawCount = 7;
  bool expect = FirstRandAfterReseed() & 1;
  EXPECT_EQ(ai.WantDuiDuiHu(p), expect);
  clock.advance(1000);
  expect = FirstRandAfterReseed() & 1;
  EXPECT_EQ(ai.WantDuiDuiHu(p), expect);

  Seat("111w 23w 44t 5b 6b 78b 9t");  // one triplet, one pair: never
  p.bPlanDuiDui = 1;
  EXPECT_FALSE(ai.WantDuiDuiHu(p));
  EXPECT_EQ(p.bPlanDuiDui, 1);
}

TEST_F(MjAiTest, SevenPairsPlan) {
  Seat("11w 22w 33t 44t 55b 7w 8t 9b");
  ai.nPlayersIn = 4;
  See("777w 9b");  // 7w dead, 8t and 9b live: two live odd tiles are enough with five pairs
  EXPECT_TRUE(ai.PlayQiDui(p, seen));
  EXPECT_EQ(p.bPlanQiDui, 1);
  EXPECT_EQ(Text(&p.mjPlay, 1), "7w");

  See("888t");  // only one live odd tile left
  EXPECT_FALSE(ai.PlayQiDui(p, seen));
  EXPECT_EQ(p.bPlanQiDui, 0);

  // Late in the hand the wall must still hold enough for the missing pairs.
  std::memset(seen, 0, sizeof(seen));
  p.nDrawCount = 8;
  ai.nMjLeft = 30;
  EXPECT_TRUE(ai.PlayQiDui(p, seen));
  ai.nMjLeft = 16;
  EXPECT_FALSE(ai.PlayQiDui(p, seen));

  Seat("11w 22w 33t 44t 7w 8t 9b", "5b:3");  // melds rule it out
  EXPECT_FALSE(ai.PlayQiDui(p, seen));
  Seat("11w 22w 33t 44t 55b 7w 8t 9b");
  ai.nPlayersIn = 0;
  EXPECT_FALSE(ai.PlayQiDui(p, seen));
}

TEST_F(MjAiTest, OneSuitPlan) {
  ai.nPlayersIn = 4;
  // Nine tong in hand and 36 still in the wall: the plan holds; the other suits go, the most
  // isolated first.
  Seat("123456789b 1w 5w 9w 2t 7t");
  EXPECT_TRUE(ai.WantTingPai(p, seen, wall.data(), 53));
  EXPECT_EQ(p.bPlanOneSuit, 1);
  EXPECT_EQ(p.bPlanSuit, 2);
  EXPECT_EQ(Text(&p.mjPlay, 1), "1w");

  // Eight tong left in the wall, two for each player: not enough.
  EXPECT_FALSE(ai.WantTingPai(p, seen, wall.data(), 100));
  EXPECT_EQ(p.bPlanOneSuit, 0);
  // Late draws ask for more tiles in hand.
  p.nDrawCount = 9;
  EXPECT_FALSE(ai.WantTingPai(p, seen, wall.data(), 53));
  // A meld of another suit ends the plan.
  Seat("123456789b 5w 9w", "2t:3");
  EXPECT_FALSE(ai.WantTingPai(p, seen, wall.data(), 53));
  EXPECT_EQ(p.bPlanOneSuit, 0);
  // All of one suit: the discard that leaves the best wait.
  Seat("123b 456b 789b 234b 5b 8b");
  EXPECT_TRUE(ai.WantTingPai(p, seen, wall.data(), 53));
  EXPECT_TRUE(HasMj(p.mjHand, p.nMjCount, p.mjPlay));
  // A damaged draw index reads no wall at all.
  Seat("123456789b 1w 5w 9w 2t 7t");
  EXPECT_FALSE(ai.WantTingPai(p, seen, wall.data(), 500));
}

TEST_F(MjAiTest, SelectSingleMj) {
  struct Case {
    const char* list;
    const char* seen;
    const char* discard;
  } cases[] = {
      {"5w", "", "5w"},
      {"3w 7t", "", "3w"},           // equal live counts: the first
      {"3w 7t", "77t", "7t"},        // fewer live copies
      {"1w 45w", "", "1w"},          // three ranks from its neighbour
      {"12w 6w 9w", "", "6w"},       // more than two ranks from both neighbours
      {"12w 5w", "", "5w"},          // the last
      {"12w 5t", "", "5t"},          // another suit is far enough
      {"1w 34w", "", "1w"},          // distance 1, after distance 2 found nothing
      {"12w 45w", "", "1w"},         // loose singles: rank 1 or 9 first
      {"34w 677w", "", "6w"},        // a loose single below a pair of the hand
      {"33w 4w 67w", "", "4w"},      // a loose single above a pair of the hand
      {"22w 33w 55w", "", "2w"},     // only pairs: the one with most live copies
      {"22w 33w 55w", "2w", "3w"},   // the first of equals
  };
  for (const Case& c : cases) {
    Seat(c.list);
    std::memset(seen, 0, sizeof(seen));
    See(c.seen);
    auto list = Tiles(c.list);
    ASSERT_TRUE(ai.SelectSingleMj(p, list.data(), static_cast<int>(list.size()), seen)) << c.list;
    EXPECT_EQ(Text(&p.mjPlay, 1), c.discard) << c.list;
  }
  std::memset(seen, 0, sizeof(seen));
  EXPECT_FALSE(ai.SelectSingleMj(p, nullptr, 0, seen));

  // Every tile has two neighbours and nothing pairs: a random tile, after a reseed.
  Seat("234w 678w");
  auto list = Tiles("234w 678w");
  int r = FirstRandAfterReseed();
  pf::srand(99);
  ai.SelectSingleMj(p, list.data(), 6, seen);
  EXPECT_EQ(Text(&p.mjPlay, 1), Text(&list[r % 6], 1));

  // Loose singles with nothing to tell them apart: a random one, without a reseed.
  Seat("34w 67w");
  list = Tiles("34w 67w");
  pf::srand(42);
  int r42 = pf::rand();
  pf::srand(42);
  ai.SelectSingleMj(p, list.data(), 4, seen);
  EXPECT_EQ(Text(&p.mjPlay, 1), Text(&list[r42 % 4], 1));
}

TEST_F(MjAiTest, SplitSearches) {
  // Three sets, a pair and three singles: the weakest single goes.
  Seat("123w 456w 789w 11t 3b 6b 9b");
  See("3b 666b");
  EXPECT_EQ(ai.GetBestWay(p, seen), 1);
  EXPECT_EQ(Text(&ai.mjChosen, 1), "6b");
  EXPECT_EQ(Text(&ai.mjBest, 1), "6b");
  tagMj chosen = ai.GetPlayMj();
  EXPECT_EQ(Text(&chosen, 1), "6b");

  // Two sets, three partials and two singles: a second-choice answer.
  Seat("123w 456w 12t 45t 9t 1b 78b");
  std::memset(seen, 0, sizeof(seen));
  See("11b");
  EXPECT_EQ(ai.GetBestWay(p, seen), 2);
  EXPECT_EQ(Text(&ai.mjChosen, 1), "1b");

  // Nothing live: nothing scores.
  Seat("123w 456w 789w 11t 3b 6b 9b");
  AllDead();
  EXPECT_EQ(ai.GetBestWay(p, seen), 0);

  // The plain enumeration: three sets, two partials and the single left over.
  auto hand = Tiles("123w 456w 789w 13t 57t 9t");
  tagMj t{};
  ASSERT_TRUE(ai.GetSplitPlay(hand.data(), 14, &t));
  EXPECT_EQ(Text(&t, 1), "9t");
  hand = Tiles("147w 258t 369b 1t 4w 7b 9t 2b");
  EXPECT_FALSE(ai.GetSplitPlay(hand.data(), 14, &t));
  EXPECT_FALSE(ai.GetSplitPlay(hand.data(), 15, &t));
}

// The split search's stack has a fixed size; no hand may need more. One-suit hands branch the
// most: one in 37 of all fourteen-tile ones (and of the eleven-tile ones beside a meld) is searched.
TEST_F(MjAiTest, SplitStackNeverOverflows) {
  int deepest = 0, k = 0;
  for (int n : {14, 11}) {
    int counts[10] = {};
    std::function<void(int, int)> each = [&](int rank, int left) {
      if (rank == 10) {
        if (left != 0 || k++ % 37 != 0) return;
        std::string hand;
        for (int r = 1; r <= 9; r++) hand += std::string(counts[r], static_cast<char>('0' + r));
        Seat(hand + "t", n == 11 ? "5w:3" : "");
        ai.GetBestWay(p, seen);
        ASSERT_LE(ai.nStackPeak, CMjAi::kStackMax) << hand;
        deepest = std::max(deepest, static_cast<int>(ai.nStackPeak));
        return;
      }
      for (int c = 0; c <= 4 && c <= left; c++) {
        counts[rank] = c;
        each(rank + 1, left - c);
      }
      counts[rank] = 0;
    };
    each(1, n);
  }
  RecordProperty("deepest", deepest);
  EXPECT_GT(deepest, 10);
}

TEST_F(MjAiTest, DiscardCascade) {
  struct Case {
    const char* name;
    const char* hand;
    const char* melds;
    const char* seen;
    std::function<void(MjAiTest&)> setup;
    const char* discard;
  } cases[] = {
      {"declared void suit first, even from a ready hand", "123w 456w 789w 11t 23t 5b", "", "",
       [](MjAiTest& t) { t.p.bQue = 2, t.ai.bAvoidQue = 1; }, "5b"},
      {"own void suit while all three are held", "123w 456w 789w 11t 2t 5t 5b", "", "",
       [](MjAiTest& t) { t.p.bAiQue = 1; }, "1t"},
      {"two tiles: fewer live copies", "3w 7w", "1t:3 2t:3 3t:3 4t:3", "77w", {}, "7w"},
      {"ready discard: the other single has more live copies", "123w 456w 789w 234t 5b 8b", "", "555b", {},
       "5b"},
      {"ready discard: the first when equal", "123w 456w 789w 234t 5b 8b", "", "", {}, "5b"},
      {"ready discard: keep the live single", "123w 456w 789w 234t 5b 8b", "", "888b", {}, "8b"},
      {"ready discard: the fan outweighs live copies", "123w 456w 789w 123w 5w 5t", "", "", {}, "5t"},
      {"split search", "123w 456w 789w 11t 3b 6b 9b", "", "3b 666b", {}, "6b"},
      {"isolated tile", "12w 6w 99w 23t 78t 12b 5b 89b", "", "", [](MjAiTest& t) { t.AllDead(); }, "6w"},
      {"plain enumeration before distance 1", "123w 456w 789w 13t 57t 9t", "", "",
       [](MjAiTest& t) { t.AllDead(); }, "9t"},
  };
  for (const Case& c : cases) {
    Seat(c.hand, c.melds);
    std::memset(seen, 0, sizeof(seen));
    See(c.seen);
    if (c.setup) c.setup(*this);
    EXPECT_EQ(Discard(), c.discard) << c.name;
  }
}

TEST_F(MjAiTest, ChoosesTheVoidSuitWhenNoneIsChosen) {
  Seat("123w 456w 789w 11t 23t 5b");
  p.bQueChosen = 0;
  Discard();
  EXPECT_EQ(p.bQueChosen, 1);
  EXPECT_EQ(p.bAiQue, 2);
  EXPECT_EQ(Text(&p.mjPlay, 1), "5b");
}

// Seeded random hands at every stage of a hand, with and without melds, plans and void suits:
// the discard is always a tile of the hand, and the hand is left as it was.
TEST_F(MjAiTest, DiscardIsAlwaysInTheHand) {
  std::mt19937 gen(20261212);
  for (int round = 0; round < 20000; round++) {
    std::array<int, MJ_WALL_SIZE> tiles;
    for (int i = 0; i < MJ_WALL_SIZE; i++) tiles[i] = i;
    std::shuffle(tiles.begin(), tiles.end(), gen);
    CMjPlayer q;
    int next = 0;
    int melds = std::uniform_int_distribution<int>(0, 4)(gen);
    q.nMeldCount = 0;
    for (int m = 0; m < melds; m++) {
      tagMj t = IndexToMj(tiles[next++]);
      q.meld[q.nMeldCount].mj = t;
      q.meld[q.nMeldCount].nCount = std::uniform_int_distribution<int>(3, 4)(gen);
      q.nMeldCount++;
    }
    q.nMjCount = 14 - 3 * melds;
    for (int i = 0; i < q.nMjCount; i++) q.mjHand[i] = IndexToMj(tiles[next++]);
    // A hand of one or two suits now and then, as plans shape it.
    if (round % 3 == 0) {
      int suit = round % 9 / 3;
      for (int i = 0; i < q.nMjCount; i++)
        if (q.mjHand[i].suit == suit) q.mjHand[i].suit = static_cast<int8_t>((suit + 1) % 3);
    }
    q.SortMj();
    q.nDrawCount = std::uniform_int_distribution<int>(0, 25)(gen);
    q.bAiPlan = round % 4 != 0;
    if (round % 5 == 0) {
      q.bQueChosen = 0;
    } else {
      q.ChooseQue();
      ai.SelectDingQue(q);
    }
    ai.bAvoidQue = round % 2;
    ai.nPlayersIn = 1 + round % 4;
    int drawIndex = 53 + std::uniform_int_distribution<int>(0, 54)(gen);
    MjSeenTable s{};
    for (int i = next; i < next + (drawIndex - 53) && i < MJ_WALL_SIZE; i++) {
      tagMj t = IndexToMj(tiles[i]);
      s[t.suit][t.rank]++;
    }
    if (round % 7 == 0)  // nothing live: the cascade goes down to the isolated-tile rules
      for (int suit = 0; suit < 3; suit++)
        for (int r = 1; r <= 9; r++) s[suit][r] = std::max(0, 4 - q.CountMj(MakeTile(r, suit)));
    std::array<uint8_t, MJ_WALL_SIZE> w;
    for (int i = 0; i < MJ_WALL_SIZE; i++) w[i] = static_cast<uint8_t>(tiles[i]);
    clock.advance(std::uniform_int_distribution<int>(0, 3000)(gen));

    tagMj before[MJ_HAND_MAX];
    std::memcpy(before, q.mjHand, sizeof(before));
    ai.SelectPlayMj(q, s, MJ_WALL_SIZE - drawIndex, w.data(), drawIndex);
    ASSERT_TRUE(HasMj(q.mjHand, q.nMjCount, q.mjPlay))
        << "round " << round << ": " << Text(q.mjHand, q.nMjCount) << " discards " << Text(&q.mjPlay, 1);
    ASSERT_EQ(std::memcmp(before, q.mjHand, sizeof(before)), 0) << "round " << round;
  }
}

TEST_F(MjAiTest, DamagedRecordsGiveAnAnswerNotACrash) {
  // No tiles: nothing to discard.
  Seat("");
  Discard();
  EXPECT_EQ(p.mjPlay, (tagMj{0, 0}));

  // A count beyond the hand's array is read as fourteen.
  Seat("123w 456w 789w 11t 3b 6b 9b");
  p.nMjCount = 99;
  Discard();
  EXPECT_TRUE(HasMj(p.mjHand, MJ_HAND_MAX, p.mjPlay));

  // Tiles out of range, melds with absurd counts, a table of huge counts.
  Seat("123w 456w 789w 11t 3b 6b 9b");
  p.mjHand[3] = tagMj{0, 0};
  p.mjHand[7] = tagMj{12, 7};
  p.mjHand[9] = tagMj{-3, -1};
  p.nMeldCount = 40;
  for (tagMeld& m : p.meld) m = tagMeld{tagMj{5, 1}, 1000};
  for (auto& row : seen)
    for (uint32_t& v : row) v = 0xFFFFFFF0u;
  Discard(-20);
  EXPECT_TRUE(HasMj(p.mjHand, 14, p.mjPlay));
  int fan = 0;
  ai.CountFan(p, &fan);
  ai.IsTing(p);
  ai.WantGang(p, Tile("1w"));
  ai.WantPeng(p, Tile("1t"));
  ai.GetTingFan(p, p.mjHand, 14);
  EXPECT_FALSE(ai.FindTingPlay(p, p.mjHand, 20, seen, &fan));
}

}  // namespace
