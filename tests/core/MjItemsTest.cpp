// The human's three items: their checks, prices, messages and effects, and hands played with them.
#include <gtest/gtest.h>

#include <string>

#include "display/MjDraw.h"
#include "support/HandGame.h"

namespace {

using mjtest::HandGame;
using mjtest::PolicyRandom;

const char* const kNoCoins = "你的金币不够支付该道具的费用。";
const char* const kWallShort = "剩下的牌不够使用该道具。";

class MjItems : public ::testing::Test {
 protected:
  MjItems() {
    mj().bDrawFrames = 0;
    // A hand at the human's first discard.
    mjtest::DealPlan plan;
    plan.dealer = 0;
    plan.hands = {"123456789w1234t", "123456789t1234b", "123456789b5678w", "5678t5678b99w999t"};
    plan.dealerDraw = "9b";
    g.Deal(plan, HandGame::Rules{});
    if (mj().bQuePhase) mj().OnQueButton(2);
    g.RunToHuman();
  }
  CMj& mj() { return g.mj(); }
  CMjPlayer& me() { return g.seat(0); }
  void Use(int item) {
    bShowMessage = 0;
    pShowMessageForm->strText.clear();
    if (item == 0) mj().UseExchangeItem();
    if (item == 1) mj().UseShowItem();
    if (item == 2) mj().UseHideItem();
  }
  int32_t& Uses(int item) { return item == 0 ? me().nItemExchange : item == 1 ? me().nItemShow : me().nItemHide; }

  HandGame g;
};

TEST_F(MjItems, EachItemCostsOneHundredCoinsOnceAHand) {
  ASSERT_TRUE(mj().CanHumanDiscard());
  for (int item = 0; item < 3; ++item) {
    SCOPED_TRACE(item);
    ASSERT_EQ(Uses(item), 1);
    int32_t coins = me().nCoins, result = me().nHandResult;
    Use(item);
    EXPECT_EQ(me().nCoins, coins - 100);
    EXPECT_EQ(me().nHandResult, result);  // the price is not part of the hand's balance
    EXPECT_EQ(Uses(item), 0);
    EXPECT_EQ(bShowMessage, 0);
    // A second use in the hand: nothing, and no message.
    Use(item);
    EXPECT_EQ(me().nCoins, coins - 100);
    EXPECT_EQ(bShowMessage, 0);
  }
  // The effects.
  EXPECT_EQ(mj().nChoosePhase, 2);
  EXPECT_EQ(mj().buttons->GetButton(BTN_EXCHANGE_OK)->bVisible, 1);
  EXPECT_EQ(mj().mjDraw->bShowHands, 1);
  EXPECT_TRUE(mj().GetTimer(TIMER_SHOW_HANDS)->IsEnabled());
  EXPECT_EQ(me().bHideNext, 1);
  // Ten seconds later the hands are hidden again.
  g.backend.runFor(10001);
  EXPECT_EQ(mj().mjDraw->bShowHands, 0);
}

TEST_F(MjItems, NinetyNineCoinsBuyNothing) {
  me().nCoins = 99;
  for (int item = 0; item < 3; ++item) {
    SCOPED_TRACE(item);
    Use(item);
    EXPECT_EQ(bShowMessage, 1);
    EXPECT_EQ(pShowMessageForm->strText, kNoCoins);
    EXPECT_EQ(Uses(item), 1);
    EXPECT_EQ(me().nCoins, 99);
  }
  EXPECT_EQ(mj().nChoosePhase, 0);
  EXPECT_EQ(me().bHideNext, 0);
  EXPECT_EQ(mj().mjDraw->bShowHands, 0);
}

TEST_F(MjItems, TheExchangeNeedsTheWallFirst) {
  mj().nDrawIndex = 101;
  me().nItemExchange = 0;
  Use(0);
  EXPECT_EQ(pShowMessageForm->strText, kWallShort);  // even with no use left
  me().nItemExchange = 1;
  int32_t coins = me().nCoins;
  Use(0);
  EXPECT_EQ(pShowMessageForm->strText, kWallShort);
  EXPECT_EQ(me().nCoins, coins);
  EXPECT_EQ(me().nItemExchange, 1);
  mj().nDrawIndex = 100;
  Use(0);
  EXPECT_EQ(bShowMessage, 0);
  EXPECT_EQ(mj().nChoosePhase, 2);
}

TEST_F(MjItems, BuyingTheExchangeClearsOldMarks) {
  for (uint8_t& m : me().bExchangeMark) m = 1;
  Use(0);
  for (uint8_t m : me().bExchangeMark) EXPECT_EQ(m, 0);
  mj().EndExchange();
  EXPECT_EQ(mj().nChoosePhase, 0);
  EXPECT_EQ(mj().buttons->GetButton(BTN_EXCHANGE_OK)->bVisible, 0);
}

// A discard ends the tile choice, so marks never reach the next turn's hand.
TEST_F(MjItems, TheHumansDiscardEndsTheTileChoice) {
  Use(0);
  ASSERT_EQ(mj().nChoosePhase, 2);
  me().bExchangeMark[0] = me().bExchangeMark[3] = 1;
  g.Discard(me().mjGot);
  EXPECT_EQ(mj().nChoosePhase, 0);
  EXPECT_EQ(mj().buttons->GetButton(BTN_EXCHANGE_OK)->bVisible, 0);
  for (uint8_t m : me().bExchangeMark) EXPECT_EQ(m, 0);
  ASSERT_TRUE(g.RunToHuman(60000));
  EXPECT_EQ(mj().nChoosePhase, 0);
}

// The discard after an exchange follows the void-suit rule for the tiles now held: while one of
// the void suit is there, only those may go; else any.
void ExpectVoidRule(CMj& mj) {
  CMjPlayer& p = mj.player[0];
  const int n = p.HandCount();
  bool holds = p.bGot && p.mjGot.suit == p.bQue;
  for (int i = 0; i < n; ++i) holds = holds || p.mjHand[i].suit == p.bQue;
  holds = holds && mj.bDingQue;
  for (int i = 0; i < n + (p.bGot ? 1 : 0) && i < 15; ++i) {
    const tagMj t = i < n ? p.mjHand[i] : p.mjGot;
    EXPECT_EQ(p.bCanSelect[i], !holds || t.suit == p.bQue ? 1 : 0) << "position " << i << " of " << n;
  }
}

// Hands with the items bought at random on the human's turns: an exchange never makes or loses a
// tile, and the hands still play to their ends. The test pays each price back, so that the coins
// of the table still add up. Each exchange leaves the discard judged by the void-suit rule.
TEST(MjItemsPlay, HandsWithItemsKeepEveryTile) {
  HandGame g;
  g.mj().bDrawFrames = 0;
  g.mj().bAnimate = 0;
  int exchanges = 0;
  mjtest::RandomHands play;
  play.hands = 20;
  play.seed = 77;
  play.seat0 = [&](CMj& mj, PolicyRandom& rnd) {
    if (mj.CanHumanDiscard() && rnd.next(4) == 0) {
      int item = static_cast<int>(rnd.next(3));
      int32_t coins = mj.player[0].nCoins;
      if (item == 0) mj.UseExchangeItem();
      if (item == 1) mj.UseShowItem();
      if (item == 2) mj.UseHideItem();
      mj.player[0].nCoins += coins - mj.player[0].nCoins;
      bShowMessage = 0;
      if (mj.nChoosePhase == 2) {
        CMjPlayer& p = mj.player[0];
        for (int i = 0; i <= p.HandCount() && i < 15; ++i)
          if (rnd.next(4) == 0) p.bExchangeMark[i] = 1;
        mj.ConfirmExchange();
        exchanges++;
        ExpectVoidRule(mj);
      }
      g.Verify();
    }
    return mjtest::PlaySeat0(mj, rnd);
  };
  EXPECT_EQ(mjtest::PlayRandomHands(g, play).error, "");
  EXPECT_GT(exchanges, 3);
}

}  // namespace
