// The human's hand played with the mouse, through the message queue as the window delivers it:
// hover raises a tile and a left click discards it, the right button discards the drawn tile or
// passes, and the kong choice is made by hovering a candidate and clicking. One move and one click
// do the same after a screen or a message over the table has closed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "display/MjDraw.h"
#include "shell/WndProc.h"
#include "support/HandGame.h"
#include "ui/DxSound.h"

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
  // The pointer onto a button, then a click, the button hovered as it is pressed. Two moves: the
  // first may only clear the hover of the button the pointer leaves.
  void Press(const CBitButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->bVisible && b->bEnabled);
    ASSERT_GT(b->FrameWidth(), 0) << "the button's picture is loaded";
    const int x = b->nX + b->FrameWidth() / 2, y = b->nY + b->Height() / 2;
    Move(x - 1, y);
    Move(x, y);
    ASSERT_EQ(b->bHover, 1);
    Click(x, y);
  }
  CBitButton* Button(int i) { return mj().buttons->GetButton(i); }
  // An item's price leaves the table, so the coins of the four no longer add up: that alone is
  // what the invariants may have found. The price is put back.
  void PaidForAnItem() {
    me().nCoins += 100;
    const std::string first = g->firstError.substr(0, g->firstError.find('\n'));
    EXPECT_TRUE(first.empty() || first == "coins sum to 39900; ") << g->firstError;
    g->firstError.clear();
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

// A drawn tile that may not go yet (a tile of the void suit must go first) is not discarded by the
// right button, and the tile raised under the pointer stays raised: the next click, without a
// move, discards it.
TEST_F(HandInput, ARefusedRightClickLeavesTheHoveredTileToTheNextClick) {
  g->Deal(PlainDeal(), HandGame::Rules{});
  g->ChooseQue(0);  // 万 void, five of them on hand
  ASSERT_TRUE(g->RunToHuman());
  ASSERT_FALSE(me().bCanSelect[me().HandCount()]) << "the drawn 9b must wait";
  const tagMj first = At(0);
  ASSERT_EQ(first, Tile("1w"));
  const int before = Held(first);
  Move(X(0), kY);
  ASSERT_EQ(me().nSelect, 0);
  RightClick(X(0), kY);
  EXPECT_TRUE(mj().bHumanCanPlay);
  EXPECT_TRUE(me().bGot) << "the drawn tile stays";
  EXPECT_EQ(me().nSelect, 0);
  Click(X(0), kY);
  ExpectDiscarded(first, before);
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

// Counts the effects the table asks for, whatever the sound device makes of them.
class CountingSound : public CDxSound {
 public:
  using CDxSound::CDxSound;
  void PlayEffect(int slot) override {
    ++played[slot];
    CDxSound::PlayEffect(slot);
  }
  std::map<int, int> played;
};

// A screen or a message over the table takes the clicks that close it; the table's button that
// opened it is left hovered. Then one move onto a tile raises it and one click plays it, as on a
// table where nothing was ever opened: a discard, or a mark while 换牌 chooses its tiles.
TEST_F(HandInput, TheFirstMoveAndClickAfterAScreenClosesAct) {
  enum class Then { Discard, Mark };
  struct Case {
    const char* what;
    std::function<void()> openAndClose;
    Then then;
    bool paid;
  } const cases[] = {
      {"the item window, see-all used",
       [this] {
         Press(Button(BTN_ITEM));
         Press(pItemForm->buttons.GetButton(ITEM_SHOW));
         EXPECT_EQ(me().nItemShow, 0);
       },
       Then::Discard, true},
      {"the item window, hidden discard used",
       [this] {
         Press(Button(BTN_ITEM));
         Press(pItemForm->buttons.GetButton(ITEM_HIDE));
         EXPECT_EQ(me().bHideNext, 1);
       },
       Then::Discard, true},
      {"the item window, pressed off",
       [this] {
         Press(Button(BTN_ITEM));
         Move(400, 250);
         Click(400, 250);
       },
       Then::Discard, false},
      {"the item window, exchange used",
       [this] {
         Press(Button(BTN_ITEM));
         Press(pItemForm->buttons.GetButton(ITEM_EXCHANGE));
         EXPECT_EQ(mj().nChoosePhase, 2);
       },
       Then::Mark, true},
      {"a refusal message over the table",
       [this] {
         g->seat(1).nCoins += me().nCoins - 99;
         me().nCoins = 99;
         Press(Button(BTN_ITEM));
         Press(pItemForm->buttons.GetButton(ITEM_SHOW));
         ASSERT_EQ(bShowMessage, 1);
         Press(pShowMessageForm->buttons.GetButton(0));
         EXPECT_EQ(bShowMessage, 0);
         EXPECT_EQ(me().nItemShow, 1) << "nothing bought";
       },
       Then::Discard, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    ASSERT_NO_FATAL_FAILURE(DealPlain());
    ASSERT_NO_FATAL_FAILURE(c.openAndClose());
    if (c.paid) PaidForAnItem();
    ASSERT_EQ(nCurrentScene, SCENE_TABLE);
    ASSERT_TRUE(mj().CanHumanDiscard());
    const int pos = 6;
    const tagMj t = At(pos);
    const int before = Held(t);
    Move(X(pos), kY);
    EXPECT_EQ(me().nSelect, pos) << "raised by the first move";
    EXPECT_EQ(Button(BTN_ITEM)->bHover, 0);
    Click(X(pos), kY);
    if (c.then == Then::Mark) {
      EXPECT_EQ(me().bExchangeMark[pos], 1) << "marked by the first click";
      EXPECT_EQ(Held(t), before);
    } else {
      ExpectDiscarded(t, before);
    }
  }
}

// Whatever closes over the table while the human may discard, the hand then follows the pointer
// where it rests, without a move. A press off the item window that lands on a tile closes the
// window and plays nothing, but the tile rises, and the next click there plays it. A window or a
// message closed by its own button, away from the hand, leaves nothing raised, and a click there
// plays nothing.
TEST_F(HandInput, TheHandFollowsThePointerWhereWhatCoveredTheTableCloses) {
  struct Case {
    const char* what;
    int pos;  // the tile the pointer rests on when the table is uncovered; -1 none
    std::function<void()> openAndClose;
    bool paid;
  };
  // Opens the item window, then moves the pointer (the window takes the moves) and presses there.
  auto pressOffTheItemWindow = [this](int x, int y) {
    Press(Button(BTN_ITEM));
    ASSERT_EQ(nCurrentScene, SCENE_ITEMS);
    Move(x, y);
    EXPECT_EQ(me().nSelect, -1) << "the hand under the window does not follow the pointer";
    Click(x, y);
  };
  auto useItem = [this](int item) {
    Press(Button(BTN_ITEM));
    Press(pItemForm->buttons.GetButton(item));
  };
  const Case cases[] = {
      {"the item window, pressed off on a tile", 6, [&] { pressOffTheItemWindow(X(6), kY); },
       false},
      {"the item window, pressed off on the first tile", 0,
       [&] { pressOffTheItemWindow(X(0), kY); }, false},
      {"the item window, pressed off on the drawn tile", 13,
       [&] { pressOffTheItemWindow(X(13), kY); }, false},
      {"the item window, pressed off the hand", -1, [&] { pressOffTheItemWindow(400, 250); },
       false},
      {"the item window, see-all used", -1, [&] { useItem(ITEM_SHOW); }, true},
      {"the item window, hidden discard used", -1, [&] { useItem(ITEM_HIDE); }, true},
      {"the item window, exchange used", -1,
       [&] {
         useItem(ITEM_EXCHANGE);
         EXPECT_EQ(mj().nChoosePhase, 2);
       },
       true},
      {"the settings screen, closed", -1,
       [&] {
         Press(Button(BTN_MAINMENU));
         Press(Button(BTN_SETTINGS));
         ASSERT_EQ(nCurrentScene, SCENE_SETTINGS);
         Press(pSetForm->buttons.GetButton(1));  // close
       },
       false},
      {"a refusal message", -1,
       [&] {
         g->seat(1).nCoins += me().nCoins - 99;
         me().nCoins = 99;
         useItem(ITEM_SHOW);
         ASSERT_EQ(bShowMessage, 1);
         Press(pShowMessageForm->buttons.GetButton(0));
         EXPECT_EQ(bShowMessage, 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    ASSERT_NO_FATAL_FAILURE(DealPlain());
    const int count = me().HandCount();
    ASSERT_NO_FATAL_FAILURE(c.openAndClose());
    if (c.paid) PaidForAnItem();
    ASSERT_EQ(nCurrentScene, SCENE_TABLE);
    ASSERT_EQ(bShowMessage, 0);
    ASSERT_TRUE(mj().CanHumanDiscard()) << "what closed played nothing";
    ASSERT_EQ(me().HandCount(), count);
    ASSERT_TRUE(me().bGot);
    EXPECT_EQ(me().nSelect, c.pos) << "the hand follows the pointer where it rests";
    const int x = mj().nMouseX, y = mj().nMouseY;
    if (c.pos < 0) {
      Click(x, y);
      EXPECT_TRUE(mj().CanHumanDiscard()) << "a click away from the hand plays nothing";
      EXPECT_EQ(me().HandCount(), count);
      for (uint8_t m : me().bExchangeMark) EXPECT_EQ(m, 0);
      continue;
    }
    EXPECT_EQ(x, X(c.pos));
    EXPECT_EQ(y, kY);
    const tagMj t = At(c.pos);
    const int before = Held(t);
    Click(x, y);  // no move first
    ExpectDiscarded(t, before);
  }
}

// The settings screen opens from the menu bar and leaves the bar open when it closes. One move
// onto a tile raises it; the click then closes the bar, as it does on a table where the screen was
// never opened, and the next click discards.
TEST_F(HandInput, TheFirstMoveAfterTheSettingsScreenRaisesTheTile) {
  for (bool settings : {false, true}) {
    SCOPED_TRACE(settings ? "after the settings screen" : "the bar alone");
    Fresh();
    ASSERT_NO_FATAL_FAILURE(DealPlain());
    Press(Button(BTN_MAINMENU));
    ASSERT_TRUE(Button(BTN_SETTINGS)->bVisible);
    if (settings) {
      Press(Button(BTN_SETTINGS));
      ASSERT_EQ(nCurrentScene, SCENE_SETTINGS);
      Press(pSetForm->buttons.GetButton(1));  // close
      ASSERT_EQ(nCurrentScene, SCENE_TABLE);
    }
    const int pos = 3;
    const tagMj t = At(pos);
    const int before = Held(t);
    Move(X(pos), kY);
    EXPECT_EQ(me().nSelect, pos) << "raised by the first move";
    Click(X(pos), kY);
    EXPECT_FALSE(Button(BTN_SETTINGS)->bVisible) << "the bar is closed";
    EXPECT_EQ(Held(t), before);
    Click(X(pos), kY);
    ExpectDiscarded(t, before);
  }
}

// A quick move from a raised tile straight onto a button lowers the tile; back on the hand, the
// tile under the pointer rises on that same move. A button entered sounds once, a tile raised
// clicks once, and nothing else sounds.
TEST_F(HandInput, AMoveOntoAButtonLowersTheRaisedTile) {
  ASSERT_NO_FATAL_FAILURE(DealPlain());
  delete pDxSound;
  auto* sound = new CountingSound(hMainWnd);
  pDxSound = sound;
  const CBitButton* item = Button(BTN_ITEM);
  const CBitButton* menu = Button(BTN_MAINMENU);
  const int ix = item->nX + item->FrameWidth() / 2, iy = item->nY + item->Height() / 2;
  const int mx = menu->nX + menu->FrameWidth() / 2, my = menu->nY + menu->Height() / 2;
  struct Step {
    const char* what;
    int x, y;
    int select;           // nSelect after the move
    int entered, raised;  // effects 6 and 5 heard on the move
  } const steps[] = {
      {"onto a tile", X(4), kY, 4, 0, 1},
      {"onto the item button", ix, iy, -1, 1, 0},
      {"back onto a tile", X(9), kY, 9, 0, 1},
      {"onto the item button again", ix, iy, -1, 1, 0},
      // The array stops at the item button, whose hover clears; the menu button is entered on a
      // later move.
      {"onto the main menu beside it", mx, my, -1, 0, 0},
      {"onto the drawn tile", X(13), kY, 13, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    sound->played.clear();
    Move(s.x, s.y);
    EXPECT_EQ(me().nSelect, s.select);
    EXPECT_EQ(sound->played[6], s.entered);
    EXPECT_EQ(sound->played[5], s.raised);
    int others = 0;
    for (const auto& [slot, n] : sound->played) others += slot == 5 || slot == 6 ? 0 : n;
    EXPECT_EQ(others, 0);
  }
}

}  // namespace
