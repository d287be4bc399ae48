// Whole hands from chosen walls, driven through the message queue: wins, claims, kongs, the passed
// win, the last tiles, the rules that end a hand, and the end of a game.
#include <gtest/gtest.h>

#include "support/HandGame.h"

namespace {

using mjtest::DealPlan;
using mjtest::HandGame;

class HandScenario : public ::testing::Test {
 protected:
  CMj& mj() { return g.mj(); }
  CMjPlayer& seat(int s) { return g.seat(s); }
  int coins(int s) { return seat(s).nCoins; }
  void TearDown() override { EXPECT_EQ(g.firstError, ""); }

  HandGame g;
};

TEST_F(HandScenario, SeveralSeatsWinOnOneDiscardAndEachIsPaid) {
  DealPlan plan;
  plan.dealer = 0;
  plan.hands[0] = "5w 99w 99t 77b 88b 11b 22b";
  plan.dealerDraw = "3b";
  plan.hands[1] = "123w 789w 4w 6w 11t 234t";  // waits on 5w, fan 1
  plan.hands[2] = "111w 222w 333w 77w 4w 6w";  // waits on 5w, one suit: fan 3
  plan.hands[3] = "3t 3t 6t 7t 8t 5t 7t 8t 4b 5b 6b 9b 9b";
  HandGame::Rules rules;
  rules.dingQue = 0;
  g.Deal(plan, rules);
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_EQ(mj().nCurPlayer, 0);
  g.Discard("5w");
  // Seat 3 draws next: the turn passes the seat after the last winner.
  ASSERT_TRUE(g.Run([&] { return mj().nCurPlayer == 3; }));
  EXPECT_TRUE(seat(1).bHu);
  EXPECT_TRUE(seat(2).bHu);
  EXPECT_FALSE(seat(3).bHu);
  for (int s : {1, 2}) {
    EXPECT_EQ(seat(s).nPaySeat, 0);
    EXPECT_EQ(seat(s).mjHu, Tile("5w"));
    EXPECT_FALSE(seat(s).bZiMo);
  }
  EXPECT_EQ(coins(0), 10000 - 100 - 400);
  EXPECT_EQ(coins(1), 10100);
  EXPECT_EQ(coins(2), 10400);
  EXPECT_EQ(coins(3), 10000);
  EXPECT_EQ(mj().nDealer, 1);  // the first winner deals the next hand
  EXPECT_EQ(mj().nHandState, 1);
}

TEST_F(HandScenario, HumanMayWinAfterTheComputersOnTheSameDiscard) {
  DealPlan plan;
  plan.dealer = 3;
  plan.hands[3] = "1w 555t 666t 777t 88b 9b";  // void wan: plays 1w at once
  plan.dealerDraw = "9t";
  plan.hands[1] = "23w 456w 789w 11b 234b";  // waits on 1w and 4w
  plan.hands[2] = "555b 666b 99b 33b 2b 4b 7b";  // void wan
  plan.hands[0] = "23w 567w 789w 22b 789b";  // waits on 1w and 4w
  HandGame::Rules rules;
  g.Deal(plan, rules);
  ASSERT_TRUE(mj().bQuePhase);
  g.ChooseQue(1);  // 条
  ASSERT_TRUE(g.RunToHuman());
  // Seat 1 has won on the 1w; the human is offered the same tile.
  EXPECT_TRUE(seat(1).bHu);
  EXPECT_TRUE(g.Offered(mj().pBtnHu));
  EXPECT_TRUE(g.Offered(mj().pBtnGuo));
  EXPECT_FALSE(g.Offered(mj().pBtnPeng));
  g.PressHu();
  EXPECT_TRUE(seat(0).bHu);
  EXPECT_EQ(seat(0).nPaySeat, 3);
  EXPECT_EQ(coins(3), 10000 - 100 - 100);
  EXPECT_EQ(coins(0), 10100);
  EXPECT_EQ(coins(1), 10100);
  // The turn goes on after seat 0.
  EXPECT_EQ(mj().nCurPlayer, 1 + 1);
}

// A computer's win on a discard goes straight on to the next seat's draw and discard; when the
// human may win on that one too, the table stops there: two wins on two tiles in one step, and
// the human's 胡 then shares the second tile.
TEST_F(HandScenario, WinOnADiscardGoesOnToTheNextDiscardWhichTheHumanMayWinToo) {
  DealPlan plan;
  plan.dealer = 3;
  plan.hands[3] = "1w 111t 222t 333t 44b 5b";  // void wan: plays 1w, then waits on 4b and 7b
  plan.dealerDraw = "6b";
  plan.hands[1] = "23w 456w 789w 11b 234b";  // waits on 1w and 4w
  plan.hands[2] = "44t 55t 66t 88t 22w 3w 5w 6w";  // void tong: plays the 7b it draws
  plan.hands[0] = "123t 456t 789t 55b 6b 8b";  // waits on 7b
  plan.draws = "7b";
  g.Deal(plan, HandGame::Rules{});
  g.ChooseQue(0);
  ASSERT_TRUE(g.RunToHuman());
  EXPECT_TRUE(seat(1).bHu);
  EXPECT_EQ(seat(1).mjHu, Tile("1w"));
  EXPECT_EQ(seat(1).nPaySeat, 3);
  EXPECT_TRUE(seat(3).bHu);
  EXPECT_EQ(seat(3).mjHu, Tile("7b"));
  EXPECT_EQ(seat(3).nPaySeat, 2);
  ASSERT_TRUE(g.Offered(mj().pBtnHu));
  g.PressHu();
  EXPECT_EQ(seat(0).mjHu, Tile("7b"));
  EXPECT_EQ(seat(0).nPaySeat, 2);
  ASSERT_TRUE(g.Run([&] { return mj().nHandState != 1; }, 10000));
}

// Seat 1 holds four 1w and a ready hand around them: it makes the kong, and the replacement 9w
// completes the hand. The human's version presses 杠 and 胡.
DealPlan KongPlan(int konger) {
  DealPlan plan = mjtest::HumanDeals("1111w 234w 567w 9w 45t", "6t");
  plan.draws = "9w";  // the replacement
  if (konger != 0) {
    plan.hands[0] = "3t 3t 7t 8t 9t 9t 5b 6b 7b 1b 1b 2b 2b";
    plan.dealerDraw = "9b";
    plan.hands[1] = "1111w 234w 567w 9w 45t";
    plan.draws = "6t 9w";  // seat 1's draw, then its replacement
  }
  return plan;
}

TEST_F(HandScenario, ComputerWinsOnItsKongReplacementCappedAtFour) {
  HandGame::Rules rules;
  rules.dingQue = 0;
  rules.rain = 0;  // the kong itself pays nothing
  g.Deal(KongPlan(1), rules);
  ASSERT_TRUE(g.RunToHuman());
  g.Discard("9b");
  ASSERT_TRUE(g.Run([&] { return seat(1).bHu != 0; }));
  EXPECT_EQ(seat(1).nMeldCount, 1);
  EXPECT_EQ(seat(1).meld[0].nCount, 4);
  EXPECT_TRUE(seat(1).bGangShangHua);
  EXPECT_TRUE(seat(1).bZiMo);
  EXPECT_EQ(seat(1).mjHu, Tile("9w"));
  // Fan 2 (one root), + 1 self-drawn, + 2 杠上花 = 5, capped at 4: 800 from each seat.
  for (int s : {0, 2, 3}) EXPECT_EQ(coins(s), 10000 - 800);
  EXPECT_EQ(coins(1), 10000 + 2400);
}

TEST_F(HandScenario, HumanKongThenWinAddsTheSelfDrawnFanAfterTheCap) {
  HandGame::Rules rules;
  rules.dingQue = 0;
  rules.rain = 1;
  g.Deal(KongPlan(0), rules);
  ASSERT_TRUE(g.RunToHuman());
  EXPECT_TRUE(g.Offered(mj().pBtnGang));
  EXPECT_FALSE(g.Offered(mj().pBtnHu));
  g.PressGang();
  // A concealed kong with Rain: 200 from each seat at once.
  EXPECT_EQ(coins(0), 10000 + 600);
  for (int s : {1, 2, 3}) EXPECT_EQ(coins(s), 10000 - 200);
  EXPECT_EQ(seat(0).nGangNum, 1);
  EXPECT_EQ(seat(0).nGangMoney[0], 200);
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_TRUE(g.Offered(mj().pBtnHu));
  g.PressHu();
  EXPECT_TRUE(seat(0).bGangShangHua);
  // Fan 2 + 2 杠上花 = 4 (the cap), then + 1 self-drawn = 5: 1600 from each seat.
  EXPECT_EQ(coins(0), 10000 + 600 + 3 * 1600);
  for (int s : {1, 2, 3}) EXPECT_EQ(coins(s), 10000 - 200 - 1600);
}

TEST_F(HandScenario, WinOnTheDiscardAfterAKongReplacementIsGangShangPao) {
  DealPlan plan;
  plan.dealer = 0;
  plan.hands[0] = "111b 333b 444b 55b 66b";  // waits on 5b and 6b: fan 4
  plan.dealerDraw = "9t";
  plan.hands[1] = "1111w 234w 567w 9w 45t";
  plan.draws = "6t 5b";  // seat 1's draw makes it ready, the replacement is its void suit
  plan.hands[2] = "8w 8w 2t 2t 3t 3t 7t 7t 8t 8t 2b 7b 8b";
  plan.hands[3] = mjtest::kQuietHands[3];
  HandGame::Rules rules;
  rules.rain = 0;
  g.Deal(plan, rules);
  ASSERT_TRUE(mj().bQuePhase);
  g.ChooseQue(0);
  ASSERT_TRUE(g.RunToHuman());
  g.Discard("9t");
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_EQ(seat(1).nMeldCount, 1);
  ASSERT_TRUE(g.Offered(mj().pBtnHu));
  EXPECT_EQ(mj().mjLastPlay, Tile("5b"));
  g.PressHu();
  EXPECT_TRUE(seat(0).bGangShangPao);
  // Fan 4 + 1 杠上炮 = 5, capped at 4: 800 from the discarder alone.
  EXPECT_EQ(coins(0), 10800);
  EXPECT_EQ(coins(1), 9200);
  EXPECT_EQ(seat(1).bGangDraw, 0);
}

TEST_F(HandScenario, AddedKongIsRobbedByEveryComputerThatWinsOnIt) {
  DealPlan plan;
  plan.dealer = 0;
  plan.hands[0] = "555w 99t 77b 88b 11b 22b";
  plan.dealerDraw = "5w";
  plan.hands[1] = "123w 789w 4w 6w 11t 234t";  // 5w: fan 1, robbed +1 = 2
  plan.hands[2] = "111w 222w 333w 77w 4w 6w";  // 5w: fan 3, robbed +1 = 4
  plan.hands[3] = "3t 3t 6t 7t 8t 5t 7t 8t 4b 5b 6b 9b 9b";
  HandGame::Rules rules;
  g.Deal(plan, rules);
  ASSERT_TRUE(mj().bQuePhase);
  // The human's pung of 5w was claimed earlier: three of its tiles become the meld.
  CMjPlayer& p = seat(0);
  p.DeleteMjN(Tile("5w"), 3);
  p.meld[0] = tagMeld{Tile("5w"), 3};
  p.nMeldCount = 1;
  p.SortMj();
  p.mjHand[p.nMjCount] = p.mjGot;  // the drawn tile's copy stands past the hand
  g.ChooseQue(1);
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_TRUE(g.Offered(mj().pBtnGang));
  g.PressGang();
  EXPECT_TRUE(seat(1).bHu);
  EXPECT_TRUE(seat(2).bHu);
  EXPECT_EQ(seat(1).nPaySeat, 0);
  EXPECT_EQ(coins(1), 10200);
  EXPECT_EQ(coins(2), 10800);
  EXPECT_EQ(coins(0), 10000 - 1000);
  // No kong: the pung stays three, the tile is gone from the human's tiles, no replacement.
  EXPECT_EQ(p.meld[0].nCount, 3);
  EXPECT_EQ(p.bGot, 0);
  EXPECT_EQ(p.CountMj(Tile("5w")), 0);
  EXPECT_EQ(mj().nCurPlayer, 3);
  EXPECT_EQ(mj().nDrawIndex, 53);
}

TEST_F(HandScenario, PassedWinLocksTheSameFanUntilTheHumansNextDraw) {
  DealPlan plan;
  plan.dealer = 1;
  plan.hands[1] = "5b 123w 456w 78w 33t 2t 4t";  // void tong: plays 5b first
  plan.dealerDraw = "9w";
  plan.hands[2] = "5b 11w 22w 33w 4t 5t 6t 7t 8t 9t";  // the same again
  plan.hands[3] = "456w 777w 5t 5t 5t 6t 6t 7t 9t";
  plan.hands[0] = "123b 789b 46b 111t 22t";  // waits on 5b: fan 1
  plan.draws = "9w 8w 8t";
  HandGame::Rules rules;
  g.Deal(plan, rules);
  g.ChooseQue(0);
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_EQ(mj().mjLastPlay, Tile("5b"));
  ASSERT_TRUE(g.Offered(mj().pBtnHu));
  g.PressPass();
  EXPECT_EQ(seat(0).bPassHu, 1);
  EXPECT_EQ(seat(0).nPassHuFan, 1);
  // Seat 2's 5b offers nothing; the next thing the human is asked is its own turn.
  ASSERT_TRUE(g.RunToHuman());
  EXPECT_EQ(seat(2).nOutCount, 1);
  EXPECT_EQ(seat(2).mjOut[0], Tile("5b"));
  EXPECT_FALSE(seat(0).bHu);
  EXPECT_EQ(mj().nCurPlayer, 0);
  EXPECT_EQ(seat(0).bPassHu, 0);  // the own draw ends the lock
}

TEST_F(HandScenario, PassIsDisabledOnASelfDrawnWinInTheLastFourTiles) {
  ASSERT_NO_FATAL_FAILURE(g.DealSelfDrawnWinAtTheWallsEnd());
  CMj& g2 = mj();
  EXPECT_TRUE(g.Offered(g2.pBtnHu));
  EXPECT_TRUE(g2.pBtnGuo->bVisible);
  EXPECT_FALSE(g2.pBtnGuo->bEnabled);  // the win must be taken
  g.PressHu();
  EXPECT_TRUE(seat(0).bHu);
}

TEST_F(HandScenario, ExposedKongPaysAtOnceAndItsReplacementWinIsPaidByTheDiscarderAlone) {
  ASSERT_NO_FATAL_FAILURE(g.DealKongOfferOnTheFirstDiscard());
  ASSERT_TRUE(g.Offered(mj().pBtnGang));
  EXPECT_TRUE(g.Offered(mj().pBtnPeng));
  g.PressGang();
  EXPECT_EQ(seat(0).meld[0].nCount, 4);
  EXPECT_EQ(seat(0).nGangFrom, 1);
  EXPECT_EQ(coins(0), 10200);  // 2 units from the discarder, with Rain
  EXPECT_EQ(coins(1), 9800);
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_TRUE(g.Offered(mj().pBtnHu));
  g.PressHu();
  // Fan 2 (the kong's root) + 2 杠上花, + 1 self-drawn = 5: 1600 from seat 1 alone, then 2 units
  // back to it.
  EXPECT_TRUE(seat(0).bGangShangHua);
  EXPECT_FALSE(seat(0).bZiMo);
  EXPECT_EQ(seat(0).nPaySeat, 1);
  EXPECT_EQ(coins(0), 10000 + 200 + 1600 - 200);
  EXPECT_EQ(coins(1), 10000 - 200 - 1600 + 200);
  EXPECT_EQ(coins(2), 10000);
  EXPECT_EQ(coins(3), 10000);
}

TEST_F(HandScenario, KongChoiceTakesOnlyARaisedCandidate) {
  ASSERT_NO_FATAL_FAILURE(g.DealTwoKongsToTheHuman());
  CMjPlayer& p = seat(0);
  // Holding 条, only 条 may be discarded.
  for (int i = 0; i <= p.nMjCount; i++)
    EXPECT_EQ(p.bCanSelect[i], i == p.nMjCount ? 0 : p.mjHand[i].suit == 1 ? 1 : 0) << i;
  p.nSelect = 9;  // a tile raised before the choice
  g.PressGang();
  ASSERT_TRUE(p.bGangChoosing);
  EXPECT_EQ(p.nSelect, -1);
  EXPECT_EQ(mj().nShownCountDown, 10);
  EXPECT_TRUE(g.Offered(mj().pBtnGuo));
  EXPECT_FALSE(mj().pBtnGang->bEnabled);
  int selectable = 0;
  for (int i = 0; i <= p.nMjCount; i++) selectable += p.bCanSelect[i];
  EXPECT_EQ(selectable, 2);
  // The countdown runs out and changes nothing.
  g.backend.runFor(11000);
  EXPECT_EQ(mj().nShownCountDown, 0);
  EXPECT_TRUE(p.bGangChoosing);
  // A click with a stale choice and a tile that is no candidate is ignored.
  p.mjGangChoice = Tile("3t");
  p.nSelect = 8;
  mj().OnGangButton();
  EXPECT_TRUE(p.bGangChoosing);
  EXPECT_EQ(p.nMeldCount, 0);
  // The raised 2w is made.
  for (int i = 0; i < p.nMjCount; i++)
    if (p.mjHand[i] == Tile("2w")) {
      p.nSelect = i;
      break;
    }
  mj().OnGangButton();
  g.Verify();
  EXPECT_FALSE(p.bGangChoosing);
  ASSERT_EQ(p.nMeldCount, 1);
  EXPECT_EQ(p.meld[0].mj, Tile("2w"));
  EXPECT_EQ(p.CountMj(Tile("1w")), 4);
  EXPECT_EQ(mj().nDrawIndex, 53);  // the replacement
  EXPECT_TRUE(p.bGot);
}

TEST_F(HandScenario, DealTakesFiftyThreeTilesFromTheStacksAfterTheDice) {
  mj().bDingQue = 0;
  mj().bAnimate = 0;
  mj().nDealer = 2;
  for (int s = 0; s < 4; s++) seat(s).nCoins = 10000;
  mj().NewHand();
  uint32_t start = g.backend.now();
  ASSERT_TRUE(g.Run([&] { return mj().nCurPlayer >= 0; }, 10000));
  // Fifteen dice steps of 10 ms, a second's pause, then thirteen deal steps of 100 ms.
  EXPECT_GE(g.backend.now() - start, 150u + 1000u + 1200u);
  EXPECT_LE(g.backend.now() - start, 3000u);
  EXPECT_EQ(mj().nDrawIndex, 52);
  EXPECT_EQ(mj().nCurPlayer, 2);
  for (int s = 0; s < 4; s++) EXPECT_EQ(seat(s).nMjCount, 13) << s;
  EXPECT_TRUE(seat(2).bPlayed);  // without DingQue the dealer has played at once
  int empty = 0, one = 0, full = 0;
  for (int k = 0; k < 54; k++) {
    empty += mj().bStack[k] == 0;
    one += mj().bStack[k] == 1;
    full += mj().bStack[k] == 2;
  }
  EXPECT_EQ(empty, 26);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(full, 27);
  EXPECT_EQ(mj().bStack[(26 + mj().nWallStart) % 54], 1);
}

TEST_F(HandScenario, DiceChooseTheSideAndTheStackWhereDrawingBegins) {
  struct Case {
    int die1, die2, dealer, start;
  };
  for (Case c : {Case{1, 1, 0, 42}, Case{6, 6, 3, 33}, Case{2, 5, 1, 16}, Case{6, 6, 2, 47}}) {
    mj().nDie1 = c.die1;
    mj().nDie2 = c.die2;
    mj().nDealer = c.dealer;
    mj().Shuffle();
    EXPECT_EQ(mj().nWallStart, c.start) << c.die1 << c.die2 << c.dealer;
    // The shuffle keeps every tile once, and the next one starts from this order.
    bool seen[MJ_WALL_SIZE] = {};
    for (uint8_t w : mj().bWall) seen[w] = true;
    for (bool b : seen) EXPECT_TRUE(b);
    EXPECT_EQ(std::memcmp(mj().bWall, mj().bWallCopy, sizeof(mj().bWall)), 0);
    // Seat s holds wall[4r + s] at position r; the dealer's fourteenth is wall[52].
    EXPECT_EQ(seat(1).mjHand[3], IndexToMj(mj().bWall[13]));
    EXPECT_EQ(seat(c.dealer).mjHand[13], IndexToMj(mj().bWall[52]));
  }
}

TEST_F(HandScenario, HumanPungThenDiscardsWithoutDrawingAndTheTurnGoesOnFromIt) {
  DealPlan plan = mjtest::SeatOneDiscards5b("55b 11t 22t 789b 123b 6t");
  HandGame::Rules rules;
  g.Deal(plan, rules);
  g.ChooseQue(0);
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_TRUE(g.Offered(mj().pBtnPeng));
  EXPECT_FALSE(g.Offered(mj().pBtnGang));
  g.PressPeng();
  CMjPlayer& p = seat(0);
  ASSERT_EQ(p.nMeldCount, 1);
  EXPECT_EQ(p.meld[0].mj, Tile("5b"));
  EXPECT_EQ(p.meld[0].nCount, 3);
  EXPECT_EQ(p.nMjCount, 10);
  EXPECT_TRUE(p.bGot);  // the last hand tile stands as the drawn one: any of the eleven may go
  EXPECT_EQ(mj().nCurPlayer, 0);
  EXPECT_TRUE(mj().bHumanCanPlay);
  EXPECT_EQ(mj().nSeen[2][5], 3u);  // the discard and the two shown
  EXPECT_EQ(mj().nDrawIndex, 52);
  g.Discard("6t");
  EXPECT_EQ(p.nMjCount, 10);
  EXPECT_FALSE(p.bGot);
  // Seat 1 draws next.
  ASSERT_TRUE(g.Run([&] { return mj().nDrawIndex == 53; }));
  EXPECT_EQ(mj().nCurPlayer, 1);
}

TEST_F(HandScenario, PassOnTheOwnTurnKeepsTheVoidSuitRule) {
  ASSERT_NO_FATAL_FAILURE(g.DealTwoKongsToTheHuman());
  ASSERT_TRUE(g.Offered(mj().pBtnGang));
  g.PressPass();
  CMjPlayer& p = seat(0);
  EXPECT_FALSE(mj().pBtnGuo->bVisible);
  EXPECT_EQ(p.bPassHu, 0);  // no win was offered
  for (int i = 0; i <= p.nMjCount; i++)
    EXPECT_EQ(p.bCanSelect[i], i < p.nMjCount && p.mjHand[i].suit == 1 ? 1 : 0) << i;
  g.Discard("4b");  // not allowed while 条 is held
  EXPECT_TRUE(mj().bHumanCanPlay);
  g.Discard("3t");
  EXPECT_FALSE(mj().bHumanCanPlay);
  EXPECT_EQ(mj().mjLastPlay, Tile("3t"));
}

TEST_F(HandScenario, WallRunsOutIntoTheSettlement) {
  DealPlan plan;
  plan.dealer = 0;
  plan.hands[0] = "123b 789b 46b 111t 22t";  // ready on 5b: fan 1
  plan.dealerDraw = "9t";
  plan.hands[1] = "1b 2b 123w 456w 78w 33t 4t";  // void tong, plays 1b and keeps 2b: 花猪
  plan.hands[2] = "5t 6t 11w 22w 33w 456b 8b 8b";  // void tiao, plays 5t and keeps 6t: 花猪
  plan.hands[3] = "1w 3w 5w 7w 9w 1b 3b 5b 7b 9b 2w 4w 6w";  // not ready
  HandGame::Rules rules;
  rules.rain = 0;
  g.Deal(plan, rules);
  ASSERT_TRUE(mj().bQuePhase);
  // Three tiles left: seats 1 and 2 draw the last two, seat 3 finds the wall empty.
  g.invariants.SkipTileCount();
  mj().nDrawIndex = 105;
  mj().bWall[106] = 17;  // 9w
  mj().bWall[107] = 26;  // 9w
  g.ChooseQue(0);
  ASSERT_TRUE(g.RunToHuman());
  g.Discard("9t");
  ASSERT_TRUE(g.Run([&] { return mj().nHandState == 2; }));
  EXPECT_EQ(mj().nDrawIndex, 108);
  EXPECT_EQ(seat(1).mjOut[0], Tile("1b"));
  EXPECT_EQ(seat(2).mjOut[0], Tile("5t"));
  // Each 花猪 pays 800 to each seat that is not; the seat not ready pays the ready one by its fan.
  EXPECT_EQ(coins(0), 10000 + 1600 + 100);
  EXPECT_EQ(coins(1), 10000 - 1600);
  EXPECT_EQ(coins(2), 10000 - 1600);
  EXPECT_EQ(coins(3), 10000 + 1600 - 100);
  EXPECT_EQ(seat(1).bHuaZhu, 1);
  EXPECT_EQ(seat(2).bHuaZhu, 1);
  EXPECT_EQ(seat(3).bHuaZhu, 0);
  EXPECT_EQ(seat(0).bReadyAtEnd, 1);
  EXPECT_EQ(seat(3).bReadyAtEnd, 0);
  EXPECT_EQ(nCurrentScene, SCENE_SCORE);  // the score sheet
}

class BroodScenario : public HandScenario, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(BroodScenario, FirstWinEndsTheHandOnlyWithoutBrood) {
  DealPlan plan;
  plan.dealer = 0;
  plan.hands[0] = "123b 789b 46b 111t 22t";
  plan.dealerDraw = "5b";  // a win at once
  plan.hands[1] = "3t 3t 7t 8t 2w 2w 4w 8w 2b 2b 3b 6b 6b";
  plan.hands[2] = "8w 8w 2t 6t 4t 4t 4b 4b 5b 7b 8b 8b 9t";
  plan.hands[3] = "9b 123w 456w 789w 11w 5t";
  HandGame::Rules rules;
  rules.dingQue = 0;
  rules.brood = GetParam();
  g.Deal(plan, rules);
  ASSERT_TRUE(g.RunToHuman());
  ASSERT_TRUE(g.Offered(mj().pBtnHu));
  g.PressHu();
  EXPECT_TRUE(seat(0).bZiMo);
  // Fan 1 + 1 self-drawn: 200 from each.
  EXPECT_EQ(coins(0), 10600);
  if (GetParam()) {
    EXPECT_EQ(mj().nHandState, 1);
    EXPECT_EQ(mj().nCurPlayer, 1);
  } else {
    EXPECT_EQ(mj().nHandState, 2);
    EXPECT_EQ(mj().nCurPlayer, -1);
    EXPECT_EQ(seat(0).nMjCount, 14);  // the winning tile back in the hand for the score sheet
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, BroodScenario, ::testing::Values(uint8_t{0}, uint8_t{1}));

TEST_F(HandScenario, BrokeSeatEndsTheGameWithItsMessage) {
  std::strcpy(seat(1).szName, "东家");
  std::strcpy(seat(2).szName, "北家");
  seat(0).nCoins = 25000;
  seat(1).nCoins = -100;
  seat(2).nCoins = 0;
  seat(3).nCoins = 15100;
  mj().nHandState = 2;
  uint8_t wall[MJ_WALL_SIZE];
  std::memcpy(wall, mj().bWall, sizeof(wall));
  mj().NewHand();
  EXPECT_EQ(bShowMessage, 1);
  ASSERT_NE(pShowMessageForm, nullptr);
  EXPECT_EQ(pShowMessageForm->strText, "东家已经输光啦,游戏结束");
  EXPECT_EQ(mj().nHandState, 2);  // no hand starts
  EXPECT_EQ(std::memcmp(wall, mj().bWall, sizeof(wall)), 0);
  EXPECT_FALSE(mj().GetTimer(TIMER_STEP)->IsEnabled());
}

// The window asks for the player's attention on each of the human's turns, unless it is in front.
TEST_F(HandScenario, TheWindowFlashesOnTheHumansTurnUnlessItIsInFront) {
  DealPlan plan;
  plan.dealer = 3;
  // Single tiles everywhere: nobody can claim, so every turn of the human's comes with a draw.
  plan.hands[0] = "1w 4w 7w 9w 1t 2t 4t 5t 8t 3b 6b 7b 9b";
  plan.hands[1] = "2w 5w 8w 3w 6w 3t 6t 9t 1b 2b 4b 5b 8b";
  plan.hands[2] = "1w 4w 7w 9w 1t 2t 4t 5t 8t 3b 6b 7b 9b";
  plan.hands[3] = "2w 5w 8w 3w 6w 3t 6t 9t 1b 2b 4b 5b 8b";
  plan.dealerDraw = "7t";
  HandGame::Rules rules;
  rules.dingQue = 0;
  g.Deal(plan, rules);
  struct Case {
    bool active, minimized;
    int flashes;
  } cases[] = {{true, false, 0}, {false, false, 1}, {true, true, 1}, {false, true, 1}};
  for (const Case& c : cases) {
    g.backend.setActive(c.active);
    g.window.setMinimized(c.minimized);
    const int before = g.window.flashRequests();
    ASSERT_TRUE(g.RunToHuman());
    ASSERT_TRUE(mj().nCurPlayer == 0 && mj().bHumanCanPlay) << "the human was asked something else";
    EXPECT_EQ(g.window.flashRequests() - before, c.flashes) << "active " << c.active << ", minimised " << c.minimized;
    g.Discard(seat(0).mjGot);
  }
  g.backend.setActive(true);
}

}  // namespace
