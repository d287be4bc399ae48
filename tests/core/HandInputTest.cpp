// The human's hand played with the mouse, through the message queue as the window delivers it:
// hover raises a tile and a left click discards it, the right button discards the drawn tile or
// passes, and the kong choice is made by hovering a candidate and clicking.
#include <gtest/gtest.h>

#include <memory>

#include "display/MjDraw.h"
#include "support/HandGame.h"

namespace {

using mjtest::DealPlan;
using mjtest::HandGame;

// The human deals: 13 odd tiles that make no claim, and a drawn 9b. No void suit is chosen.
DealPlan PlainDeal() { return mjtest::HumanDeals("13579w 2468t 1357b", "9b"); }

class HandInput : public ::testing::Test {
 protected:
  HandInput() { Fresh(); }
  void TearDown() override { EXPECT_EQ(g->firstError, ""); }

  void Fresh() {
    g.reset();  // one game object at a time
    g = std::make_unique<HandGame>();
  }
  CMj& mj() { return g->mj(); }
  CMjPlayer& me() { return g->seat(0); }

  // Deals the plain hand and runs to the human's first discard.
  void DealPlain() {
    HandGame::Rules rules;
    rules.dingQue = 0;
    g->Deal(PlainDeal(), rules);
    ASSERT_TRUE(g->RunToHuman());
    ASSERT_TRUE(mj().bHumanCanPlay);
    ASSERT_TRUE(me().bGot);
  }

  // The middle of hand position pos (nMjCount: the drawn tile) as the table lays the hand out.
  int X(int pos) {
    const int n = me().HandCount();
    const MjPoint* hand = mj().mjDraw->ptHandHuman;
    return (pos == n ? hand[13].x : hand[13 - n + pos].x) + 25;
  }
  static constexpr int kY = 535;
  tagMj At(int pos) { return pos == me().HandCount() ? me().mjGot : me().mjHand[pos]; }
  int Find(tagMj t) {
    for (int i = 0; i < me().HandCount(); i++)
      if (me().mjHand[i] == t) return i;
    return -1;
  }

  // Input as the window procedure hands it over, each followed by what it sets going.
  void Move(int x, int y) {
    g->backend.mouseMove(x, y);
    Settle();
  }
  void Click(int x, int y) {
    g->backend.click(x, y);
    Settle();
  }
  void RightClick(int x, int y) {
    g->backend.mouseDown(x, y, true);
    g->backend.mouseUp(x, y, true);
    Settle();
  }
  void ClickButton(const CBitButton* b) {
    ASSERT_GT(b->FrameWidth(), 0) << "the button's picture is loaded";
    Click(b->nX + b->FrameWidth() / 2, b->nY + b->Height() / 2);
  }
  void Settle() {
    g->Run([] { return false; }, 20);
  }

  // Copies of a tile in the hand, the drawn tile counted.
  int Held(tagMj t) { return me().CountMj(t) + (me().bGot && me().mjGot == t ? 1 : 0); }
  // The human's discard has been made: the tile left the hand and is the one in play.
  void ExpectDiscarded(tagMj t, int heldBefore) {
    EXPECT_EQ(mj().nDiscarder, 0);
    EXPECT_EQ(mj().mjLastPlay, t);
    EXPECT_FALSE(mj().bHumanCanPlay);
    EXPECT_EQ(Held(t), heldBefore - 1);
  }

  std::unique_ptr<HandGame> g;
};

// Hover raises the tile under the cursor and a left click discards it: the first and last
// standing tiles, the drawn tile; with the menu bar open, the first click only closes the bar.
TEST_F(HandInput, HoverThenLeftClickDiscardsTheHoveredTile) {
  struct Case {
    const char* what;
    int pos;  // 13: the drawn tile
    bool barOpen;
  } const cases[] = {
      {"the leftmost tile", 0, false},
      {"the last standing tile", 12, false},
      {"the drawn tile", 13, false},
      {"a tile, with the bar open", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    ASSERT_NO_FATAL_FAILURE(DealPlain());
    ASSERT_EQ(me().HandCount(), 13);
    const tagMj t = At(c.pos);
    const int before = Held(t);
    Move(X(c.pos), kY);
    EXPECT_EQ(me().nSelect, c.pos) << "raised";
    if (c.barOpen) {
      for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) mj().buttons->GetButton(i)->bVisible = 1;
      Click(X(c.pos), kY);
      EXPECT_TRUE(mj().bHumanCanPlay) << "the click that closes the bar discards nothing";
      EXPECT_EQ(Held(t), before);
    }
    Click(X(c.pos), kY);
    ExpectDiscarded(t, before);
    EXPECT_EQ(mj().buttons->GetButton(BTN_SETTINGS)->bVisible, 0) << "the bar is closed";
    // Until the turn comes back the hand does not follow the mouse.
    Move(X(2), kY);
    EXPECT_EQ(me().nSelect, -1);
  }
}

// Away from the hand nothing is raised, and a click discards nothing.
TEST_F(HandInput, ClickAwayFromTheHandDiscardsNothing) {
  ASSERT_NO_FATAL_FAILURE(DealPlain());
  Move(X(4), kY);
  ASSERT_EQ(me().nSelect, 4);
  Move(400, 300);
  EXPECT_EQ(me().nSelect, -1);
  Click(400, 300);
  EXPECT_TRUE(mj().bHumanCanPlay);
  EXPECT_EQ(me().HandCount(), 13);
  EXPECT_TRUE(me().bGot);
}

// The right button discards the drawn tile even while another tile is raised.
TEST_F(HandInput, RightClickDiscardsTheDrawnTile) {
  ASSERT_NO_FATAL_FAILURE(DealPlain());
  const tagMj drawn = me().mjGot;
  const int before = Held(drawn);
  Move(X(3), kY);
  ASSERT_EQ(me().nSelect, 3);
  RightClick(X(3), kY);
  ExpectDiscarded(drawn, before);
  EXPECT_EQ(me().HandCount(), 13) << "the standing tiles stay";
}

// On a computer's discard that the human may pung or kong, the right button passes: no meld, and
// the next seat plays on.
TEST_F(HandInput, RightClickPassesAClaim) {
  ASSERT_NO_FATAL_FAILURE(g->DealKongOfferOnTheFirstDiscard());
  ASSERT_TRUE(g->Offered(mj().pBtnPeng));
  ASSERT_TRUE(g->Offered(mj().pBtnGuo));
  RightClick(400, 300);
  EXPECT_FALSE(mj().pBtnGuo->bVisible);
  EXPECT_EQ(me().nMeldCount, 0);
  EXPECT_EQ(me().CountMj(Tile("5b")), 3);
  ASSERT_TRUE(g->Run([&] { return mj().nCurPlayer == 2; }, 5000)) << "seat 2 takes its turn";
}

// A 过 that is shown but disabled (a self-drawn win among the last four tiles must be taken) is
// not passed by the right button either.
TEST_F(HandInput, RightClickLeavesAWinThatMustBeTaken) {
  ASSERT_NO_FATAL_FAILURE(g->DealSelfDrawnWinAtTheWallsEnd());
  ASSERT_TRUE(g->Offered(mj().pBtnHu));
  ASSERT_TRUE(mj().pBtnGuo->bVisible);
  ASSERT_FALSE(mj().pBtnGuo->bEnabled);
  RightClick(400, 300);
  EXPECT_TRUE(g->Offered(mj().pBtnHu));
  EXPECT_TRUE(mj().pBtnGuo->bVisible);
  EXPECT_FALSE(me().bHu);
  EXPECT_TRUE(me().bGot) << "nothing discarded";
}

// With two kongs on hand, the 杠 button starts the choice; hovering a tile that is no candidate
// raises nothing and a click there does nothing; hovering a 2w chooses it and a click makes it.
TEST_F(HandInput, KongChoiceByHoverAndClick) {
  ASSERT_NO_FATAL_FAILURE(g->DealTwoKongsToTheHuman());
  ASSERT_TRUE(g->Offered(mj().pBtnGang));
  ASSERT_NO_FATAL_FAILURE(ClickButton(mj().buttons->GetButton(BTN_GANG)));
  ASSERT_TRUE(me().bGangChoosing);
  const int three = Find(Tile("3t")), two = Find(Tile("2w"));
  ASSERT_GE(three, 0);
  ASSERT_GE(two, 0);
  Move(X(three), kY);
  EXPECT_EQ(me().nSelect, -1);
  Click(X(three), kY);
  EXPECT_TRUE(me().bGangChoosing);
  EXPECT_EQ(me().nMeldCount, 0);
  EXPECT_EQ(me().CountMj(Tile("3t")), 2) << "nothing discarded";
  Move(X(two), kY);
  EXPECT_EQ(me().nSelect, two);
  EXPECT_EQ(me().mjGangChoice, Tile("2w"));
  Click(X(two), kY);
  EXPECT_FALSE(me().bGangChoosing);
  ASSERT_EQ(me().nMeldCount, 1);
  EXPECT_EQ(me().meld[0].mj, Tile("2w"));
  EXPECT_EQ(me().meld[0].nCount, 4);
  EXPECT_EQ(me().CountMj(Tile("1w")), 4);
  EXPECT_TRUE(me().bGot) << "the replacement is drawn";
}

}  // namespace
