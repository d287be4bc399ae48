// The title menu, the save slots, the new-game question and the name dialog, clicked through.
#include <cstring>

#include "ScreenFixture.h"
#include "platform/Profile.h"
#include "platform/Url.h"
#include "ui/BitCheckBox.h"
#include "display/MjDraw.h"
#include "ui/DxEdit.h"

namespace {

class FlowTest : public ScreenTest {};

TEST_F(FlowTest, MenuToSlotsToNameDialogToTable) {
  ASSERT_EQ(nCurrentScene, SCENE_MENU);
  EXPECT_FALSE(pModeForm->buttons.GetButton(MODE_HIDDEN)->bVisible);
  ClickButton(pModeForm, MODE_PLAY);
  ASSERT_EQ(nCurrentScene, SCENE_SLOTS);

  // No saves: five disabled, captionless load buttons that take no press.
  for (int n = 0; n < 5; ++n) {
    CBitButton* load = pWelComForm->buttons.GetButton(WELCOM_LOAD + n);
    EXPECT_FALSE(load->bEnabled) << n;
    EXPECT_TRUE(load->strCaption.empty()) << n;
  }
  ClickButton(pWelComForm, WELCOM_LOAD + 2);
  EXPECT_EQ(nCurrentScene, SCENE_SLOTS);

  ClickButton(pWelComForm, WELCOM_NEW + 3);  // slot 4 is empty: straight to the names
  ASSERT_EQ(nCurrentScene, SCENE_NAME);
  EXPECT_EQ(pWelComForm->nCurrentSlot, 4);
  CInputNameDlg& dlg = *pInputNameDlg;
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_GE(dlg.nSeatCharacter[seat], 0);
    EXPECT_LT(dlg.nSeatCharacter[seat], 12);  // no [Avatar] yet: random among the first twelve
  }
  EXPECT_EQ(dlg.pNameEdit->GetText(), MjCharacters[dlg.nSeatCharacter[0]].szName);

  // Typing reaches the box once it has the focus; Backspace takes a whole double-byte character.
  Type("x");
  EXPECT_EQ(dlg.pNameEdit->GetText(), MjCharacters[dlg.nSeatCharacter[0]].szName);
  CDxEdit* box = dlg.pNameEdit;
  Click(box->nX + 10, box->nY + 8);
  ASSERT_TRUE(box->bFocus);
  for (int i = 0; i < 8; ++i) Type("\b");
  Type("阿明");
  EXPECT_EQ(box->GetText(), "阿明");

  // Pick seat 2 (the top region), then a female face for it.
  Click(600, 200);
  EXPECT_EQ(dlg.nEditSeat, 2);
  ClickButton(dlg.pFace[3]);  // 小芳
  EXPECT_EQ(dlg.nSeatCharacter[2], 3);
  EXPECT_EQ(box->GetText(), "阿明");  // an opponent's face leaves the human's name alone

  Type("\r");
  ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_STREQ(mj().player[0].szName, "阿明");
  EXPECT_EQ(mj().nHandState, 1);
  EXPECT_EQ(mj().player[2].nCharacter, 3u);
  EXPECT_EQ(mj().player[2].bSex, 0);  // the new game's fixed sex gives way to the character's
  EXPECT_STREQ(mj().player[2].szName, "小芳");
  const std::string ini = dir.path().string() + "/SET.ini";
  EXPECT_EQ(pf::Profile::getInt(ini, "Avatar", "NPlayer", -1), 3);
  EXPECT_EQ(pf::Profile::getInt(ini, "Avatar", "SPlayer", -1), dlg.nSeatCharacter[0]);
}

TEST_F(FlowTest, AnOccupiedSlotAsksFirst) {
  dir.write("Save/2.cmj", "not a game");
  pWelComForm->RefreshSlots();
  CBitButton* load = pWelComForm->buttons.GetButton(WELCOM_LOAD + 1);
  EXPECT_TRUE(load->bEnabled);
  EXPECT_EQ(load->strCaption, "进度2");
  pWelComForm->Show();

  ClickButton(pWelComForm, WELCOM_NEW + 1);
  ASSERT_EQ(nCurrentScene, SCENE_NEW_GAME);
  ClickButton(pNewGameDlg, NEWGAME_CANCEL);
  EXPECT_EQ(nCurrentScene, SCENE_SLOTS);
  EXPECT_EQ(dir.read("Save/2.cmj"), "not a game");

  ClickButton(pWelComForm, WELCOM_NEW + 1);
  ASSERT_EQ(nCurrentScene, SCENE_NEW_GAME);
  ClickButton(pNewGameDlg, NEWGAME_OK);
  EXPECT_EQ(nCurrentScene, SCENE_NAME);
  EXPECT_EQ(pWelComForm->nCurrentSlot, 2);
  EXPECT_EQ(dir.read("Save/2.cmj"), "not a game");  // overwritten only by the first save

  // A damaged save refuses to load with a message, and the slots stay.
  pWelComForm->Show();
  ClickButton(pWelComForm, WELCOM_LOAD + 1);
  EXPECT_EQ(nCurrentScene, SCENE_SLOTS);
  EXPECT_EQ(bShowMessage, 1);
}

TEST_F(FlowTest, CloseGoesBackToTheMenuAndAboutCoversIt) {
  ClickButton(pModeForm, MODE_PLAY);
  ClickButton(pWelComForm, WELCOM_CLOSE);
  EXPECT_EQ(nCurrentScene, SCENE_MENU);

  ClickButton(pModeForm, MODE_ABOUT);
  EXPECT_EQ(bAboutShown, 1);
  // A press anywhere closes the picture; one on the hidden buttons also acts.
  Click(300, 100);
  EXPECT_EQ(bAboutShown, 0);
  EXPECT_EQ(nCurrentScene, SCENE_MENU);
  ClickButton(pModeForm, MODE_ABOUT);
  ClickButton(pModeForm, MODE_PLAY);
  EXPECT_EQ(bAboutShown, 0);
  EXPECT_EQ(nCurrentScene, SCENE_SLOTS);
}

TEST_F(FlowTest, WebPageButtonOpensTheHomePage) {
  pf::clearRecordedUrls();
  ClickButton(pModeForm, MODE_HOME);
  ASSERT_EQ(pf::recordedUrls().size(), 1u);
  const std::string& url = pf::recordedUrls()[0];
  EXPECT_EQ(url.rfind("http", 0), 0u);
  EXPECT_EQ(url.substr(url.size() - 6), "/?zaru");
  EXPECT_EQ(nCurrentScene, SCENE_MENU);
}

TEST_F(FlowTest, QuitClosesTheWindow) {
  ClickButton(pModeForm, MODE_QUIT);
  backend.runFor(50);
  EXPECT_TRUE(window.destroyed());
}

// Saved from the table into slot 3, the slot shows and loads again.
TEST_F(FlowTest, SaveAndLoadThroughTheSlots) {
  ClickButton(pModeForm, MODE_PLAY);
  ClickButton(pWelComForm, WELCOM_NEW + 2);
  // Without the void choice the hand runs straight to the human's first discard.
  CBitCheckBox* dingQue = pInputNameDlg->pRule[RULE_DINGQUE];
  Click(dingQue->nX + dingQue->rcChecked.right / 2, dingQue->nY + dingQue->rcChecked.bottom / 2);
  EXPECT_FALSE(dingQue->bChecked);
  Type("\r");
  ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(mj().bDingQue, 0);
  // Play on until the human may discard, when a save is allowed.
  ASSERT_TRUE(backend.runUntil([&] { return mj().CanHumanDiscard() != 0; }, 120000));
  mj().SaveGame();
  ASSERT_EQ(nCurrentScene, SCENE_SLOTS);
  CBitButton* load = pWelComForm->buttons.GetButton(WELCOM_LOAD + 2);
  EXPECT_TRUE(load->bEnabled);
  EXPECT_EQ(load->strCaption, "进度3");

  pWelComForm->nCurrentSlot = 1;
  ClickButton(load);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(pWelComForm->nCurrentSlot, 3);
}

// Leaving on your own turn and starting a new game in another slot: nothing of the left game's
// turn reaches the new one. During the deal and the void choice a tile neither rises nor goes, by
// either button, and the item window stays shut; once the void is chosen the hand plays on.
TEST_F(FlowTest, ANewGameAfterLeavingOnYourTurnStartsClean) {
  auto newGame = [&](int slot) {
    ClickButton(pWelComForm, WELCOM_NEW + slot);
    if (nCurrentScene == SCENE_NEW_GAME) ClickButton(pNewGameDlg, NEWGAME_OK);
    ASSERT_EQ(nCurrentScene, SCENE_NAME);
    ASSERT_TRUE(pInputNameDlg->pRule[RULE_DINGQUE]->bChecked);
    Type("\r");
    ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  };
  CMjPlayer& me = mj().player[0];
  auto tileX = [&](int pos) {
    const int n = me.HandCount();
    const MjPoint* hand = mj().mjDraw->ptHandHuman;
    return (pos >= n ? hand[13].x : hand[13 - n + pos].x) + 25;
  };
  constexpr int kTileY = 535;
  auto pressTiles = [&] {
    for (int pos : {0, 6, 13}) {
      backend.mouseMove(tileX(pos), kTileY);
      Click(tileX(pos), kTileY);
      backend.mouseDown(tileX(pos), kTileY, true);
      backend.mouseUp(tileX(pos), kTileY, true);
      backend.runFor(20);
    }
  };

  ClickButton(pModeForm, MODE_PLAY);
  newGame(0);
  ASSERT_TRUE(backend.runUntil([&] { return mj().bQuePhase != 0; }, 60000));
  mj().Redraw();
  ClickButton(mj().buttons->GetButton(BTN_QUE_WAN));
  ASSERT_TRUE(backend.runUntil([&] { return mj().CanHumanDiscard() != 0; }, 120000));
  // 离开 from the menu bar, with a tile raised under the pointer.
  backend.mouseMove(tileX(3), kTileY);
  backend.runFor(20);
  ClickButton(mj().buttons->GetButton(BTN_MAINMENU));
  ClickButton(mj().buttons->GetButton(BTN_LEAVE));
  ASSERT_EQ(nCurrentScene, SCENE_SLOTS);

  newGame(1);
  EXPECT_EQ(mj().bHumanCanPlay, 0);
  EXPECT_EQ(me.nSelect, -1);
  // The deal, then the void choice: the human, dealing, holds 14 tiles all along.
  for (bool quePhase : {false, true}) {
    if (quePhase) {
      ASSERT_TRUE(backend.runUntil([&] { return mj().bQuePhase != 0; }, 60000));
    }
    mj().Redraw();
    SCOPED_TRACE(quePhase ? "the void choice" : "the deal");
    pressTiles();
    EXPECT_EQ(me.nSelect, -1);
    EXPECT_EQ(me.nOutCount, 0);
    EXPECT_EQ(me.bPlayed, 0);
    EXPECT_FALSE(mj().buttons->GetButton(BTN_ITEM)->bEnabled);
    ClickButton(mj().buttons->GetButton(BTN_ITEM));
    EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  }
  ASSERT_EQ(mj().bQuePhase, 1);
  EXPECT_EQ(me.nMjCount + me.bGot, 14);

  // The void chosen, the human discards a tile it may play, and the hand goes on.
  ClickButton(mj().buttons->GetButton(BTN_QUE_WAN + 1));
  ASSERT_TRUE(backend.runUntil([&] { return mj().CanHumanDiscard() != 0; }, 60000));
  int pos = 0;
  while (pos < 14 && !me.bCanSelect[pos]) ++pos;
  ASSERT_LT(pos, 14) << "no tile may be played";
  backend.mouseMove(tileX(pos), kTileY);
  Click(tileX(pos), kTileY);
  EXPECT_EQ(mj().nDiscarder, 0);
  EXPECT_EQ(me.nMjCount + me.bGot, 13);
}

}  // namespace
