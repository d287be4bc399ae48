// The table in whole hands from chosen walls: moves and clicks go through the message queue of
// the headless backend, as a player's hand on the mouse sends them; the score sheet at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/MjDraw.h"
#include "support/FramePath.h"
#include "support/HandGame.h"
#include "ui/ScoreForm.h"

namespace {

using mjtest::HandGame;

class HandTable : public ::testing::Test {
 protected:
  CMj& mj() { return g.mj(); }
  CMjPlayer& me() { return g.seat(0); }
  CBitButton* button(int i) { return mj().buttons->GetButton(i); }

  // Deals, chooses the human's void suit with its button and runs until the human is asked.
  void Start(const mjtest::DealPlan& plan, int que) {
    g.Deal(plan, HandGame::Rules{});
    ASSERT_EQ(mj().bQuePhase, 1);
    Press(button(BTN_QUE_WAN + que));
    ASSERT_TRUE(g.RunToHuman(60000));
  }

  // One move event straight there, as a quick flick of the mouse arrives.
  void Jump(int x, int y) {
    g.backend.mouseMove(x, y);
    g.backend.runFor(20);
  }
  // A move as the mouse mostly sends it, in steps: a step from one button onto another may only
  // clear the first one's hover.
  void Move(int x, int y) {
    Jump(x - 1, y);
    Jump(x, y);
  }
  // A left click where the pointer already is.
  void Click(int x, int y) {
    g.backend.click(x, y);
    g.backend.runFor(20);
  }
  void MoveClick(int x, int y) {
    Move(x, y);
    Click(x, y);
  }
  void Press(const CBitButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->bVisible);
    MoveClick(b->nX + b->FrameWidth() / 2, b->nY + b->Height() / 2);
  }
  // The middle of hand position i (the drawn tile at the hand's count) on the table.
  int TileX(int i) {
    const int n = me().HandCount();
    return i == n ? 724 + 25 : mj().mjDraw->ptHandHuman[13 - n + i].x + 20;
  }
  static constexpr int kTileY = 530;

  std::string Hand() { return ::Text(me().mjHand, me().HandCount()); }
  int Marks() {
    int k = 0;
    for (int i = 0; i <= me().HandCount() && i < 15; ++i) k += me().bExchangeMark[i];
    return k;
  }
  void Snapshot(const std::string& name) {
    g.backend.frames().setKeepPixels(true);
    mj().Redraw();
    EXPECT_TRUE(pf::headless::writePng(g.backend.frames().last()->pixels, FramePath("hand/table-" + name + ".png")));
    g.backend.frames().setKeepPixels(false);
  }

  HandGame g;
};

// A seat's result on the score sheet.
std::string Status(int seat) { return pScoreForm->MakeRow(seat).status; }

// 换牌 bought from the item window and its tiles marked by hovering and clicking: with a void-suit
// tile in the hand, the other tiles and the drawn tile are marked too; three marks at most, a click
// takes a mark off; the confirm button exchanges the marked tiles, the drawn one included. The wall
// holds no tile of the void suit, so the void tile leaves the hand for good, and with it the rule
// that only void-suit tiles may go.
TEST_F(HandTable, ExchangeMarksAnyTileAndJudgesTheDiscardAgain) {
  mjtest::DealPlan plan;
  plan.dealer = 0;
  plan.hands = {"12345678w1234t5b", "1111222233334b", "4445556666777b", "788889999b5678t"};
  plan.dealerDraw = "9w";
  Start(plan, 2);
  ASSERT_TRUE(mj().CanHumanDiscard());
  ASSERT_EQ(Hand(), "1w2w3w4w5w6w7w8w1t2t3t4t5b");
  const int n = me().HandCount();
  // Only the void-suit 5b may be discarded.
  for (int i = 0; i <= n; ++i) EXPECT_EQ(me().bCanSelect[i], i == 12 ? 1 : 0) << i;
  const int32_t coins = me().nCoins;

  Press(button(BTN_ITEM));
  ASSERT_EQ(nCurrentScene, SCENE_ITEMS);
  Press(pItemForm->buttons.GetButton(ITEM_EXCHANGE));
  ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  ASSERT_EQ(mj().nChoosePhase, 2);
  EXPECT_EQ(me().nCoins, coins - 100);
  ASSERT_TRUE(button(BTN_EXCHANGE_OK)->bVisible);

  // Hovering raises any tile, the drawn one too.
  Move(TileX(1), kTileY);
  EXPECT_EQ(me().nSelect, 1);
  Move(TileX(n), kTileY);
  EXPECT_EQ(me().nSelect, n);

  struct Step {
    int pos;
    bool marked;  // the position's mark after the click
    int marks;
  };
  const Step steps[] = {
      {1, true, 1},   // 2w, which may not be discarded now
      {n, true, 2},   // the drawn 9w
      {12, true, 3},  // the void-suit 5b
      {3, false, 3},  // a fourth: refused
      {1, false, 2},  // a click takes a mark off
      {3, true, 3},   // and frees a place
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.pos);
    MoveClick(TileX(s.pos), kTileY);
    EXPECT_EQ(me().bExchangeMark[s.pos], s.marked ? 1 : 0);
    EXPECT_EQ(Marks(), s.marks);
  }
  Snapshot("exchange-marks");

  Press(button(BTN_EXCHANGE_OK));
  EXPECT_EQ(mj().nChoosePhase, 0);
  EXPECT_FALSE(button(BTN_EXCHANGE_OK)->bVisible);
  EXPECT_EQ(Marks(), 0);
  EXPECT_EQ(me().nCoins, coins - 100);
  me().nCoins += 100;  // the price leaves the table; the other coins and every tile are still there
  g.Verify();
  EXPECT_EQ(g.firstError, "");
  // 4w and 5b went into the undrawn wall for two of its tiles; no 筒 came back.
  int fives = 0;
  for (int j = mj().nDrawIndex + 1; j < MJ_WALL_SIZE; ++j) fives += IndexToMj(mj().bWall[j]) == Tile("5b");
  EXPECT_EQ(fives, 1);
  for (int i = 0; i < me().HandCount(); ++i) EXPECT_NE(me().mjHand[i].suit, 2) << Hand();
  // Without a void-suit tile every tile may go again, and a click discards it.
  for (int i = 0; i <= n; ++i) EXPECT_EQ(me().bCanSelect[i], 1) << i;
  const tagMj first = me().mjHand[0];
  MoveClick(TileX(0), kTileY);
  EXPECT_FALSE(mj().CanHumanDiscard()) << "the discard was refused";
  EXPECT_TRUE(me().mjPlay == first);
}

// The deal for the turn tests: the dealer, seat 3, plays the 5t that it holds alone in its void
// suit; the human holds 55t and is offered the pung, then draws 3t.
mjtest::DealPlan PungOffered() {
  mjtest::DealPlan plan;
  plan.dealer = 3;
  plan.hands = {"1234999w55t6778t", "1467w1258t3689b2t", "258w3w147t69t1472b", "1234567w5t12345b"};
  plan.dealerDraw = "9b";
  plan.draws = "3t";
  return plan;
}

// The pass was clicked after the pointer went from a hand tile straight onto 过: at the start of
// the turn that follows, the tile once pointed at is not raised, and a click where the pointer
// rests discards nothing.
TEST_F(HandTable, TurnStartsWithTheTileUnderThePointerOrNone) {
  Start(PungOffered(), 2);
  ASSERT_TRUE(g.Offered(mj().pBtnPeng));
  ASSERT_TRUE(g.Offered(mj().pBtnGuo));
  Move(TileX(0), kTileY);
  const CBitButton* guo = button(BTN_GUO);
  const int gx = guo->nX + guo->FrameWidth() / 2, gy = guo->nY + guo->Height() / 2;
  Jump(gx, gy);
  Click(gx, gy);
  ASSERT_FALSE(guo->bVisible);
  ASSERT_TRUE(g.RunToHuman(60000));
  ASSERT_TRUE(mj().CanHumanDiscard()) << mjtest::Describe(mj());
  EXPECT_EQ(me().nSelect, -1);
  const std::string before = Hand();
  Click(gx, gy);
  EXPECT_TRUE(mj().CanHumanDiscard());
  EXPECT_EQ(Hand(), before);
  // The pointer back on the hand raises the tile under it.
  Move(TileX(2), kTileY);
  EXPECT_EQ(me().nSelect, 2);
}

// A click that closes the menu bar does only that, even on a raised tile.
TEST_F(HandTable, ClosingTheMenuBarDiscardsNothing) {
  Start(PungOffered(), 2);
  Press(button(BTN_GUO));
  ASSERT_TRUE(g.RunToHuman(60000));
  ASSERT_TRUE(mj().CanHumanDiscard());
  Press(button(BTN_MAINMENU));
  ASSERT_TRUE(button(BTN_SETTINGS)->bVisible);
  Move(TileX(1), kTileY);
  ASSERT_EQ(me().nSelect, 1);
  const std::string before = Hand();
  Click(TileX(1), kTileY);
  EXPECT_FALSE(button(BTN_SETTINGS)->bVisible);
  EXPECT_EQ(Hand(), before);
  EXPECT_TRUE(mj().CanHumanDiscard());
  // The next click on the tile discards it as ever.
  const tagMj raised = me().mjHand[1];
  Click(TileX(1), kTileY);
  EXPECT_FALSE(mj().CanHumanDiscard());
  EXPECT_TRUE(me().mjPlay == raised);
}

// Without 血战到底 the first win ends the hand before the wall runs out: nobody's hand was judged
// ready or not, so the sheet says neither of anyone.
TEST_F(HandTable, AHandEndedByAWinJudgesNoOtherHand) {
  mjtest::DealPlan plan;
  plan.dealer = 0;
  plan.hands = {"123456789t1234b", "123456w111b789b9w", "147w2w258t147t369b", "258w369w24578b56t"};
  plan.dealerDraw = "9w";
  HandGame::Rules rules;
  rules.brood = 0;
  g.Deal(plan, rules);
  Press(button(BTN_QUE_WAN));
  ASSERT_TRUE(g.RunToHuman(60000));
  ASSERT_TRUE(mj().CanHumanDiscard());
  MoveClick(TileX(me().HandCount()), kTileY);  // the drawn 9w, which seat 1 waits on
  ASSERT_TRUE(g.Run([&] { return nCurrentScene == SCENE_SCORE; }, 60000));
  ASSERT_EQ(mj().nHandState, 2);
  ASSERT_EQ(g.seat(1).bHu, 1);
  EXPECT_LT(mj().nDrawIndex, MJ_WALL_SIZE);
  for (int s : {0, 2, 3}) EXPECT_EQ(Status(s), "") << s;
  Snapshot("sheet-after-first-win");
  EXPECT_EQ(g.firstError, "");
}

}  // namespace
