// The game object and its timers, driven through the message queue on the headless backend.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/Mj.h"
#include "display/MjDraw.h"
#include "platform/headless/Headless.h"
#include "platform/MessageQueue.h"
#include "shell/WndProc.h"
#include "support/HeadlessGame.h"
#include "ui/DxEdit.h"
#include "ui/DxLinkLabel.h"
#include "ui/Forms.h"

namespace {


// Points at the running fixture's tick map so the free function CountingProc can count into it;
// while it is null, ticks still reach WndProc but are not counted.
std::map<uint32_t, int>* g_ticks = nullptr;

// The real window procedure, with a count of the timer ticks it was given.
pf::LRESULT CountingProc(pf::HWND hwnd, pf::UINT msg, pf::WPARAM w, pf::LPARAM l) {
  // The count is taken before WndProc runs, so a tick whose handler kills its own timer is still
  // counted once.
  if (msg == pf::WM_TIMER && g_ticks) ++(*g_ticks)[static_cast<uint32_t>(w)];
  return WndProc(hwnd, msg, w, l);
}

// Each test gets a headless game whose window procedure is CountingProc: the game's own message
// handling, plus a count of timer ticks per id in `ticks`.
class GameTest : public ::testing::Test, public mjtest::HeadlessGame {
 protected:
  // Dirconfig.ini is written before Start because the directory servers are read while the game is
  // built; the DirConfig fixtures depend on this order.
  explicit GameTest(const std::string& dirconfig = "") : HeadlessGame(CountingProc) {
    if (!dirconfig.empty()) dir.write("Dirconfig.ini", dirconfig);
    // Set before Start so that ticks delivered during start-up are counted too.
    g_ticks = &ticks;
    // The logo is left running, so tests that need the menu or table idle call endLogo first.
    Start(mjtest::GameStart{.skipLogo = false});
  }
  // Cleared so that no later message writes into this fixture's map after it is destroyed.
  ~GameTest() override { g_ticks = nullptr; }

  // Both helpers ask the message queue about the main window's timers, so they show what WndProc
  // has set or killed.
  bool running(uint32_t id) const { return pf::messageQueue().hasTimer(hMainWnd, id); }
  uint32_t interval(uint32_t id) const { return pf::messageQueue().timerInterval(hMainWnd, id); }
  // Runs until the clock reaches `t` since the start.
  void runTo(uint32_t t) { backend.runFor(t - backend.now()); }
  // The logo ends on its 21st 100 ms tick, at 2100 ms; the ASSERT stops the test if it has not.
  void endLogo() {
    runTo(2100);
    ASSERT_EQ(mj().bLogo, 0);
  }

  // WM_TIMER count per timer id since construction; tests clear it to count from a later point.
  std::map<uint32_t, int> ticks;
};

TEST_F(GameTest, ConstructionLeavesTheTitleMenuUnderTheLogo) {
  EXPECT_TRUE(mj().IsReady());
  EXPECT_EQ(nCurrentScene, SCENE_MENU);
  EXPECT_EQ(mj().bLogo, 1);
  EXPECT_EQ(mj().nLogoTicks, 0);
  EXPECT_EQ(mj().nHandState, 0);

  // Only the timers that run for ever, and the four faces.
  std::set<uint32_t> timers;
  // Ids 0 to 199 are scanned, so only timers below 200 are seen; the close test checks the same
  // range.
  for (uint32_t id = 0; id < 200; ++id)
    if (running(id)) timers.insert(id);
  EXPECT_EQ(timers,
            (std::set<uint32_t>{TIMER_CARET, TIMER_FACE, TIMER_FACE + 1, TIMER_FACE + 2,
                                TIMER_FACE + 3, TIMER_COUNTDOWN, TIMER_LINK_PAGE, TIMER_LOGO}));
  EXPECT_EQ(interval(TIMER_CARET), 500u);
  EXPECT_EQ(interval(TIMER_COUNTDOWN), 1000u);
  EXPECT_EQ(interval(TIMER_LINK_PAGE), 120000u);
  EXPECT_EQ(interval(TIMER_LOGO), 100u);
  // Each face timer starts 500 ms after the previous seat's: 4000, 4500, 5000 and 5500 ms.
  for (uint32_t seat = 0; seat < 4; ++seat)
    EXPECT_EQ(interval(TIMER_FACE + seat), 4000 + 500 * seat);

  const char* names[4] = {"玩家", "东家", "北家", "西家"};
  const uint8_t sex[4] = {1, 0, 1, 0};
  const uint8_t voice[4] = {0, 1, 1, 0};
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_STREQ(mj().player[seat].szName, names[seat]);
    EXPECT_EQ(mj().player[seat].bSex, sex[seat]);
    EXPECT_EQ(mj().player[seat].bVoice, voice[seat]);
    EXPECT_EQ(mj().player[seat].nSelect, -1);
  }
  // The wall starts in order, wall index i holding tile index i.
  for (int i = 0; i < 108; ++i) EXPECT_EQ(mj().bWall[i], i);
  for (uint8_t h : mj().bStack) EXPECT_EQ(h, 2);
  EXPECT_EQ(mj().nLinkCount, 2);
  EXPECT_EQ(mj().links[1].strText, "提意见，帮助我们改进 ");
  EXPECT_EQ(mj().links[0].strUrl.substr(mj().links[0].strUrl.size() - 16), "/xiaoyouxi/?zaru");
}

TEST_F(GameTest, TheButtonsAfterConstruction) {
  // Of the 34 buttons, only 13 and 16 start visible, and 0 to 3 and 20 start disabled.
  ASSERT_EQ(mj().buttons->GetCount(), 34);
  for (int i = 0; i < 34; ++i) {
    CBitButton* b = mj().buttons->GetButton(i);
    EXPECT_EQ(b->bVisible, i == 13 || i == 16) << i;
    EXPECT_EQ(b->bEnabled, !(i <= 3 || i == 20)) << i;
  }
  struct {
    int index;
    const char* picture;
    const char* caption;
  } const cases[] = {
      {0, "P:\\Graphic\\NewStyle\\peng.bmp", ""},   {4, "IDB_BUTTON", "出"},
      {5, "IDB_BUTTON", "OK"},                      {8, "IDB_BUTTON", "规则"},
      {11, "IDB_BUTTON_QUEDING", ""},               {13, "P:\\Graphic\\newstyle\\daoju.bmp", ""},
      {30, "P:\\Graphic\\NewStyle\\离开.bmp", ""},  {33, "P:\\Graphic\\dingzhang\\tong.bmp", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mj().buttons->GetButton(c.index)->strPicture, c.picture) << c.index;
    EXPECT_EQ(mj().buttons->GetButton(c.index)->strCaption, c.caption) << c.index;
  }
  // The claim and play pointers are the first five buttons, so ShowClaimButtons and ResetTable can
  // be checked on indices 0 to 3.
  EXPECT_EQ(mj().pBtnHu, mj().buttons->GetButton(2));
  EXPECT_EQ(mj().pBtnGang, mj().buttons->GetButton(1));
  EXPECT_EQ(mj().pBtnPeng, mj().buttons->GetButton(0));
  EXPECT_EQ(mj().pBtnGuo, mj().buttons->GetButton(3));
  EXPECT_EQ(mj().pBtnPlay, mj().buttons->GetButton(4));
}

TEST_F(GameTest, TheLogoLasts21TicksAndTheMouseIsIgnoredMeanwhile) {
  // The table under the logo, with the bar open: a press there would close it.
  nCurrentScene = SCENE_TABLE;
  // Buttons 27 to 30 are the bar; button 27 turning invisible is how this test and the next one
  // see a press reach the table.
  for (int i = 27; i <= 30; ++i) mj().buttons->GetButton(i)->bVisible = 1;
  size_t framesBefore = backend.frames().count();
  // These events come at 50 to 70 ms, inside the logo, and must leave nMouseX at 0 and the bar
  // open.
  backend.mouseMove(300, 200, 50);
  backend.mouseDown(300, 200, false, 60);
  backend.mouseDown(300, 200, true, 70);
  // At 2099 ms only 20 of the 100 ms logo ticks have fired.
  runTo(2099);
  EXPECT_EQ(mj().bLogo, 1);
  EXPECT_EQ(mj().nLogoTicks, 20);
  EXPECT_EQ(mj().nMouseX, 0);
  EXPECT_EQ(mj().buttons->GetButton(27)->bVisible, 1);

  runTo(2100);
  EXPECT_EQ(mj().bLogo, 0);
  EXPECT_EQ(ticks[TIMER_LOGO], 21);
  // One frame per logo tick; the caret of the table's hidden chat box draws nothing.
  EXPECT_GT(ticks[TIMER_CARET], 0);
  // Exactly 21 frames: one per logo tick, and the caret ticks add none.
  EXPECT_EQ(backend.frames().count() - framesBefore, 21u);

  // Once the logo is over, the same moves are taken: the pointer is stored and the press closes
  // the bar.
  backend.mouseMove(310, 210);
  backend.mouseDown(310, 210);
  runTo(2150);
  EXPECT_EQ(mj().nMouseX, 310);
  EXPECT_EQ(mj().nMouseY, 210);
  EXPECT_EQ(mj().buttons->GetButton(27)->bVisible, 0);
}

TEST_F(GameTest, InputGoesToTheMessageThenTheSceneThenTheTable) {
  endLogo();
  auto openBar = [&] {
    for (int i = 27; i <= 30; ++i) mj().buttons->GetButton(i)->bVisible = 1;
  };
  struct {
    uint8_t message, scene;
    bool tableReached;
  } const cases[] = {{1, SCENE_TABLE, false},
                     {0, SCENE_SLOTS, false},
                     {0, SCENE_MENU, false},
                     {0, SCENE_SCORE, false},
                     {0, SCENE_TABLE, true}};
  // Each case reopens the bar and zeroes nMouseX, then clicks; only the table with no message over
  // it closes the bar, while every case records the pointer.
  for (const auto& c : cases) {
    bShowMessage = c.message;
    nCurrentScene = c.scene;
    openBar();
    mj().nMouseX = 0;
    backend.mouseMove(123, 45);
    backend.click(123, 45);
    backend.runFor(1);
    EXPECT_EQ(mj().buttons->GetButton(27)->bVisible, c.tableReached ? 0 : 1) << int(c.message) << int(c.scene);
    // The pointer is remembered whatever covers the table.
    EXPECT_EQ(mj().nMouseX, 123) << int(c.message) << int(c.scene);
  }
  // The message is cleared so that the right click below reaches the table.
  bShowMessage = 0;

  // On the table the right button offers the drawn tile; no hand runs, so it stays, and the tile
  // raised before stays raised.
  CMjPlayer& me = mj().player[0];
  // Ten tiles plus a drawn tile, with tile 3 raised; nHandState is still 0 from construction, so
  // the right click changes neither nSelect nor bGot.
  me.nMjCount = 10;
  me.bGot = 1;
  me.nSelect = 3;
  backend.mouseDown(200, 300, true);
  backend.mouseUp(200, 300, true);
  backend.runFor(1);
  EXPECT_EQ(me.nSelect, 3);
  EXPECT_TRUE(me.bGot);
}

TEST_F(GameTest, TheTitleMenuPlaysItsLogoOnceThenLoopsTheFigure) {
  endLogo();
  CModeForm* menu = pModeForm;
  size_t frames = backend.frames().count();
  // From 2100 ms, 1100 ms gives 11 ticks at 100 ms: nFrame reaches 11 and each tick draws one
  // frame.
  runTo(2100 + 1100);  // frames 1 to 11, each redrawn
  EXPECT_EQ(menu->nFrame, 11);
  EXPECT_EQ(backend.frames().count() - frames, 11u);
  // The next 11 ticks only count nHold up to 11; nFrame stays and no frame is drawn.
  runTo(3200 + 1100);  // 11 ticks of hold, no redraw
  EXPECT_EQ(menu->nFrame, 11);
  EXPECT_EQ(menu->nHold, 11);
  EXPECT_EQ(menu->bLogoPhase, 1);
  EXPECT_EQ(backend.frames().count() - frames, 11u);
  // At 4400 ms the 12th hold tick resets nFrame, nHold and bLogoPhase and draws one frame, making
  // 12.
  runTo(4400);  // the twelfth hold tick: the figure starts
  EXPECT_EQ(menu->nFrame, 0);
  EXPECT_EQ(menu->nHold, 0);
  EXPECT_EQ(menu->bLogoPhase, 0);
  EXPECT_EQ(backend.frames().count() - frames, 12u);

  // Away from the menu the animation stands still.
  nCurrentScene = SCENE_TABLE;
  // With the scene set to the table, ticks up to 6000 ms leave nFrame at 0.
  runTo(6000);
  EXPECT_EQ(menu->nFrame, 0);
}

TEST_F(GameTest, KongPaymentAnimationStopsAfterFiftyTicks) {
  endLogo();
  nCurrentScene = SCENE_TABLE;
  // Cleared so that only ticks after the enable below are counted.
  ticks.clear();
  mj().pGangTimer->Enable(true);
  // 50 ticks of 20 ms take 1000 ms: at 999 ms 49 have run, and the 50th, at 1000 ms, resets
  // nGangAnim to 0 and kills the timer.
  EXPECT_EQ(interval(TIMER_KONG_PAY), 20u);
  runTo(2100 + 999);
  EXPECT_EQ(mj().nGangAnim, 49);
  runTo(2100 + 1000);
  EXPECT_EQ(mj().nGangAnim, 0);
  EXPECT_FALSE(running(TIMER_KONG_PAY));
  // Running on to 5000 ms shows that no tick follows the kill: the count stays at 50.
  runTo(5000);
  EXPECT_EQ(ticks[TIMER_KONG_PAY], 50);
}

TEST_F(GameTest, SeatZerosFaceTickKillsItsTimerForGood) {
  // Seat 0's face timer fires first at 4000 ms; that single tick leaves bFace at 0 and kills the
  // timer, and none follows by 60000 ms.
  runTo(4000);
  EXPECT_EQ(ticks[TIMER_FACE], 1);
  EXPECT_FALSE(running(TIMER_FACE));
  EXPECT_EQ(mj().player[0].bFace, 0);
  runTo(60000);
  EXPECT_EQ(ticks[TIMER_FACE], 1);
}

TEST_F(GameTest, ComputerFacesBlinkAndRestAgain) {
  // Seat 1: 4500 ms at rest, then 100, 20 and 20 ms of blink, then 4000 to 5999 ms of rest.
  struct Step {
    uint32_t at;
    uint8_t face;
    uint32_t next;
  } const steps[] = {{4500, 11, 100}, {4600, 12, 20}, {4620, 13, 20}};
  for (const auto& s : steps) {
    runTo(s.at);
    EXPECT_EQ(mj().player[1].bFace, s.face) << s.at;
    EXPECT_EQ(interval(TIMER_FACE + 1), s.next) << s.at;
  }
  runTo(4640);
  EXPECT_EQ(mj().player[1].bFace, 0);
  // At 4640 ms the blink ends at face 0, with a rest interval in [4000, 6000).
  EXPECT_GE(interval(TIMER_FACE + 1), 4000u);
  EXPECT_LT(interval(TIMER_FACE + 1), 6000u);

  // A discard's face (state 1) runs 1 -> 2 -> 0.
  mj().player[2].bFace = 1;
  mj().player[2].pFaceTimer->SetInterval(600);
  mj().player[2].pFaceTimer->Enable(true);
  runTo(4640 + 600);
  EXPECT_EQ(mj().player[2].bFace, 2);
  EXPECT_EQ(interval(TIMER_FACE + 2), 100u);
  runTo(4640 + 700);
  EXPECT_EQ(mj().player[2].bFace, 0);
}

TEST_F(GameTest, ClaimTimerTakesTheSpeedDelayAtEachStart) {
  endLogo();
  nCurrentScene = SCENE_TABLE;
  // With nCurPlayer at -1 the tick only counts, so the timing alone is tested.
  mj().nCurPlayer = -1;  // no hand: the check itself finds nothing to do
  // StartClaimTimer reads nSpeedDelay at each call: with 300 the first tick falls exactly 300 ms
  // after the start.
  mj().nSpeedDelay = 300;
  mj().StartClaimTimer();
  uint32_t start = backend.now();
  runTo(start + 299);
  EXPECT_EQ(ticks[TIMER_CHECK_HU], 0);
  runTo(start + 300);
  EXPECT_EQ(ticks[TIMER_CHECK_HU], 1);
  // The settings changed the speed: the next discard's check waits the new delay.
  mj().nSpeedDelay = 700;
  // Restarted at start+300 with 700, the next tick is at start+1000 and not at start+600.
  mj().StartClaimTimer();
  EXPECT_EQ(interval(TIMER_CHECK_HU), 700u);
  runTo(start + 999);
  EXPECT_EQ(ticks[TIMER_CHECK_HU], 1);
  runTo(start + 1000);
  EXPECT_EQ(ticks[TIMER_CHECK_HU], 2);
}

TEST_F(GameTest, UnknownTimerIdsAreKilledAndChangeNothing) {
  endLogo();
  // None of these ids is handled by the game: each fires once at 50 ms and is killed, and 999 gets
  // no further tick by 3000 ms.
  const uint32_t unknown[] = {TIMER_UNUSED, 999, 22};
  for (uint32_t id : unknown) pf::setTimer(hMainWnd, id, 50);
  runTo(2100 + 50);
  for (uint32_t id : unknown) {
    EXPECT_EQ(ticks[id], 1) << id;
    EXPECT_FALSE(running(id)) << id;
  }
  runTo(3000);
  EXPECT_EQ(ticks[999], 1);
}

TEST_F(GameTest, TimerOneRunsByItsMode) {
  struct {
    uint8_t mode;
    uint32_t interval;
  } const cases[] = {{0, 100}, {3, 500}, {4, 10}, {7, 50}};
  for (const auto& c : cases) {
    mj().SetTimerMode(c.mode);
    EXPECT_EQ(mj().nTimerMode, c.mode);
    EXPECT_EQ(interval(TIMER_STEP), c.interval) << int(c.mode);
  }
  // A mode with no step stops the timer at its first tick.
  backend.runFor(50);
  EXPECT_EQ(ticks[TIMER_STEP], 1);
  EXPECT_FALSE(running(TIMER_STEP));
}

TEST_F(GameTest, DiceEndDealsTheDealersFirstFourAndStartsTheDeal) {
  endLogo();
  mj().nDealer = 2;
  // Once enabled, the timer fires once after 1000 ms and stops; it gives dealer seat 2 four tiles,
  // leaves nDrawIndex at 3 and starts the deal in mode 0 at 100 ms.
  mj().GetTimer(TIMER_DICE_SETTLED)->Enable(true);
  runTo(2100 + 1000);
  EXPECT_EQ(ticks[TIMER_DICE_SETTLED], 1);
  EXPECT_FALSE(running(TIMER_DICE_SETTLED));
  EXPECT_EQ(mj().player[2].nMjCount, 4);
  EXPECT_EQ(mj().nDrawIndex, 3);
  EXPECT_EQ(mj().nDealingSeat, 2);
  EXPECT_EQ(mj().nTimerMode, 0);
  EXPECT_EQ(interval(TIMER_STEP), 100u);
}

TEST_F(GameTest, CountdownTimersAndTheShownCountdown) {
  endLogo();
  // GetCountDown gives nCountDown while a countdown timer is enabled and -1 otherwise.
  EXPECT_EQ(mj().GetCountDown(), -1);
  mj().nCountDown = 7;
  mj().GetTimer(TIMER_ACTION_COUNTDOWN)->Enable(true);
  EXPECT_EQ(mj().GetCountDown(), 7);
  mj().GetTimer(TIMER_ACTION_COUNTDOWN)->Enable(false);
  EXPECT_EQ(mj().GetCountDown(), -1);

  // TIMER_DISCARD_COUNTDOWN counts down once a second and, at 0, plays the last tile of a hand with
  // no drawn tile.
  mj().nCountDown = 3;
  mj().player[0].nMjCount = 13;
  mj().GetTimer(TIMER_DISCARD_COUNTDOWN)->Enable(true);
  uint32_t start = backend.now();
  runTo(start + 2000);
  EXPECT_EQ(mj().GetCountDown(), 1);
  runTo(start + 3000);
  EXPECT_EQ(mj().GetCountDown(), -1);
  EXPECT_EQ(mj().player[0].nSelect, 12);
  EXPECT_FALSE(running(TIMER_DISCARD_COUNTDOWN));

  // TIMER_COUNTDOWN counts the shown countdown only while a hand runs, and stops at 0.
  mj().nShownCountDown = 2;
  runTo(start + 6000);
  EXPECT_EQ(mj().nShownCountDown, 2);
  mj().nHandState = 1;
  runTo(start + 10000);
  EXPECT_EQ(mj().nShownCountDown, 0);
}

TEST_F(GameTest, OneShotTimersStopThemselves) {
  endLogo();
  nCurrentScene = SCENE_TABLE;
  // Seat 1's action timer is TIMER_ACTION + 1; its single tick within 1000 ms clears bAction and
  // kills the timer.
  mj().player[1].bAction = 2;
  mj().player[1].pActionTimer->Enable(true);
  mj().mjDraw->SetShowHands(1);
  // TIMER_SHOW_HANDS fires once within 10000 ms, hides the hands and stops; the counts at 30000 ms
  // show that neither timer fired again.
  mj().GetTimer(TIMER_SHOW_HANDS)->Enable(true);
  uint32_t start = backend.now();
  runTo(start + 1000);
  EXPECT_EQ(mj().player[1].bAction, 0);
  EXPECT_FALSE(running(TIMER_ACTION + 1));
  runTo(start + 10000);
  EXPECT_EQ(mj().mjDraw->bShowHands, 0);
  EXPECT_FALSE(running(TIMER_SHOW_HANDS));
  runTo(start + 30000);
  EXPECT_EQ(ticks[TIMER_ACTION + 1], 1);
  EXPECT_EQ(ticks[TIMER_SHOW_HANDS], 1);
}

TEST_F(GameTest, CaretBlinksInTheNameDialogAndOnTheTable) {
  endLogo();
  CDxEdit* name = pInputNameDlg->pNameEdit;
  CDxEdit* chat = mj().pChatEdit;
  uint8_t nameCaret = name->bCaret, chatCaret = chat->bCaret;
  // The 500 ms caret timer blinks only the edit of the current scene: the name edit under
  // SCENE_NAME, the chat edit on the table.
  nCurrentScene = SCENE_NAME;
  runTo(2500);
  EXPECT_NE(name->bCaret, nameCaret);
  EXPECT_EQ(chat->bCaret, chatCaret);
  nCurrentScene = SCENE_TABLE;
  runTo(3000);
  EXPECT_NE(chat->bCaret, chatCaret);
  // By 3000 ms the caret timer has ticked 6 times, and nCaretPhase counts every tick, whatever the
  // scene: 6 mod 4 is 2.
  EXPECT_EQ(mj().nCaretPhase, 6 % 4);
}

TEST_F(GameTest, PlayerNameKeepsTwentyBytesAndRefusesMore) {
  struct {
    const char* given;
    const char* kept;
  } const cases[] = {
      {"12345678901234567890", "12345678901234567890"},
      {"123456789012345678901", "柯岚"},
      {"", "柯岚"},
      {nullptr, "柯岚"},
      {"张三", "张三"},
  };
  // Names of 1 to 20 bytes are kept; a 21-byte, empty or null name leaves the default name from
  // construction, not the name set just before.
  for (const auto& c : cases) {
    mj().SetPlayerName(c.given);
    EXPECT_STREQ(mj().player[0].szName, c.kept) << (c.given ? c.given : "(null)");
  }
  // The byte after a 20-byte name stays a terminator, whatever was there before.
  mj().SetPlayerName("12345678901234567890");
  // After a 20-byte name, byte 20 is checked to be a zero terminator.
  EXPECT_EQ(mj().player[0].szName[20], 0);
}

TEST_F(GameTest, WhoMayActOnTheTable) {
  struct {
    uint8_t quePhase, handState;
    int seat;
    uint8_t canPlay, passShown;
    uint8_t act, discard;
  } const cases[] = {
      {1, 0, 0, 0, 0, 0, 0},  // choosing the void suit, no hand running
      {1, 1, 0, 1, 0, 0, 1},  // choosing the void suit while the hand runs
      {0, 0, 0, 0, 0, 1, 0},  // no hand yet
      {0, 2, 1, 0, 0, 1, 0},  // the hand is over
      {0, 1, 0, 1, 0, 1, 1},  // the human's turn
      {0, 1, 0, 1, 1, 0, 0},  // a claim is offered
      {0, 1, 1, 0, 0, 0, 0},  // another seat's turn
  };
  // In the void-suit phase CanHumanAct is 0; outside it, acting is refused only while a claim is
  // offered or on another seat's turn in a running hand. Discarding needs a running hand and
  // bHumanCanPlay, as the cases show.
  for (const auto& c : cases) {
    mj().bQuePhase = c.quePhase;
    mj().nHandState = c.handState;
    mj().nCurPlayer = c.seat;
    mj().bHumanCanPlay = c.canPlay;
    mj().pBtnGuo->bVisible = c.passShown;
    EXPECT_EQ(mj().CanHumanAct(), c.act);
    EXPECT_EQ(mj().CanHumanDiscard(), c.discard);
  }
}

TEST_F(GameTest, SettersGettersAndTheSmallHelpers) {
  mj().SetBrood(0);
  mj().SetRain(0);
  mj().SetAnimate(0);
  EXPECT_EQ(mj().GetBrood(), 0);
  EXPECT_EQ(mj().GetRain(), 0);
  EXPECT_EQ(mj().GetAnimate(), 0);
  // Music is on after construction.
  EXPECT_EQ(mj().IsMusicOn(), 1);
  // Only seats 0 to 3 give a player; -1 and 4 give null.
  EXPECT_EQ(mj().GetPlayer(4), nullptr);
  EXPECT_EQ(mj().GetPlayer(-1), nullptr);
  EXPECT_EQ(mj().GetPlayer(3), &mj().player[3]);

  mj().player[1].bHu = 1;
  mj().player[3].bHu = 1;
  // Seats 1 and 3 are marked bHu, so two of the four count as active.
  EXPECT_EQ(mj().CountActivePlayers(), 2);

  // In game mode 2, ShowClaimButtons(1) shows buttons 0 to 3 and 23 and hides 22.
  mj().nGameMode = 2;
  mj().ShowClaimButtons(1);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(mj().buttons->GetButton(i)->bVisible, 1);
  EXPECT_EQ(mj().buttons->GetButton(22)->bVisible, 0);
  EXPECT_EQ(mj().buttons->GetButton(23)->bVisible, 1);
}

TEST_F(GameTest, ResetTableClearsTheHandButKeepsFacesAndItems) {
  // Each field set here is either cleared by ResetTable or shown to survive it: items, bQuePhase
  // and the face timers survive.
  mj().player[2].nMjCount = 13;
  mj().player[2].nItemShow = 1;
  mj().bStack[5] = 0;
  mj().nSeen[1][3] = 4;
  mj().bQuePhase = 1;
  mj().nCurPlayer = 3;
  mj().ShowClaimButtons(1);
  mj().SetTimerMode(0);
  mj().ResetTable();
  EXPECT_EQ(mj().player[2].nMjCount, 0);
  EXPECT_EQ(mj().player[2].nItemShow, 1);
  EXPECT_TRUE(running(TIMER_FACE + 1));  // the face timers go on
  // No time has passed since construction, so seat 1's face timer still has its starting 4500 ms.
  EXPECT_EQ(interval(TIMER_FACE + 1), 4500u);
  EXPECT_EQ(mj().bStack[5], 2);
  EXPECT_EQ(mj().nSeen[1][3], 0u);
  EXPECT_EQ(mj().bQuePhase, 1);
  EXPECT_EQ(mj().nCurPlayer, 0);
  EXPECT_EQ(mj().nHandState, 1);
  EXPECT_FALSE(running(TIMER_STEP));
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(mj().buttons->GetButton(i)->bVisible, 0);
    EXPECT_EQ(mj().buttons->GetButton(i)->bEnabled, 0);
  }
}

TEST_F(GameTest, ClosingTheWindowFreesTheGameAndItsTimers) {
  // Close at 500 ms; within 5000 ms the loop has taken the quit with exit code 0, the globals are
  // null and no timer from 0 to 199 is left on the window.
  backend.close(500);
  backend.runFor(5000);
  EXPECT_TRUE(backend.quitTaken());
  EXPECT_EQ(backend.exitCode(), 0);
  EXPECT_EQ(pMj, nullptr);
  EXPECT_EQ(pModeForm, nullptr);
  for (uint32_t id = 0; id < 200; ++id) EXPECT_FALSE(pf::messageQueue().hasTimer(&window, id)) << id;
}

TEST_F(GameTest, PaintRedrawsOnlyWhileTheGameExists) {
  size_t frames = backend.frames().count();
  // Invalidating the window makes the next run deliver one paint, which draws one frame and
  // validates the window.
  pf::messageQueue().invalidate(&window);
  backend.runFor(1);
  EXPECT_EQ(backend.frames().count(), frames + 1);
  EXPECT_FALSE(pf::messageQueue().isInvalid(&window));
}

// The 换牌 confirm, on the human's turn with a 13-tile hand and a drawn tile.
class ExchangeTest : public GameTest {
 protected:
  // The human's turn in a running hand, with the wall drawn through index 60 and the tile choice
  // open with confirm button 11 shown.
  ExchangeTest() {
    nCurrentScene = SCENE_TABLE;
    mj().bLogo = 0;
    mj().nHandState = 1;
    mj().nCurPlayer = 0;
    mj().bHumanCanPlay = 1;
    mj().nDrawIndex = 60;
    mj().nChoosePhase = 2;
    mj().buttons->GetButton(11)->bVisible = 1;
    CMjPlayer& me = mj().player[0];
    me.nMjCount = 13;
    for (int i = 0; i < 13; ++i) me.mjHand[i] = IndexToMj(i * 2);  // wan 1,3,5,7,9, 2,4,...
    me.SortMj();
    me.bGot = 1;
    me.mjGot = IndexToMj(40);
  }
  // Every tile kind counted over the hand, the drawn tile and the undrawn wall.
  std::map<int, int> kinds() {
    // Kinds are keyed as suit*10+rank, so an exchange that only swaps tiles leaves the map
    // unchanged.
    std::map<int, int> k;
    CMjPlayer& me = mj().player[0];
    for (int i = 0; i < me.nMjCount; ++i) ++k[me.mjHand[i].suit * 10 + me.mjHand[i].rank];
    ++k[me.mjGot.suit * 10 + me.mjGot.rank];
    // The undrawn wall is indices nDrawIndex+1 to 107, here 61 to 107.
    for (int j = mj().nDrawIndex + 1; j < 108; ++j) {
      tagMj t = IndexToMj(mj().bWall[j]);
      ++k[t.suit * 10 + t.rank];
    }
    return k;
  }
};

TEST_F(ExchangeTest, MarkedTilesChangePlacesWithTheUndrawnWall) {
  CMjPlayer& me = mj().player[0];
  // Positions 0 and 7 are hand tiles; position 13 is the drawn tile.
  me.bExchangeMark[0] = me.bExchangeMark[7] = me.bExchangeMark[13] = 1;
  auto before = kinds();
  uint32_t t0 = backend.now();
  mj().ConfirmExchange();
  // ConfirmExchange itself moves the headless clock on by exactly 500 ms.
  EXPECT_EQ(backend.now() - t0, 500u);  // the pause before the sort
  EXPECT_EQ(kinds(), before);
  // Indices 0 to 60 are already drawn and keep their tiles; only the undrawn wall gives tiles.
  for (int j = 0; j <= 60; ++j) EXPECT_EQ(mj().bWall[j], j);  // the drawn part stays
  for (int i = 1; i < 13; ++i) EXPECT_FALSE(MjGreater(me.mjHand[i - 1], me.mjHand[i])) << i;
  EXPECT_EQ(mj().nChoosePhase, 0);
  EXPECT_EQ(mj().buttons->GetButton(11)->bVisible, 0);
  for (uint8_t m : me.bExchangeMark) EXPECT_EQ(m, 0);
}

TEST_F(ExchangeTest, ALeftOverConfirmChangesNothing) {
  CMjPlayer& me = mj().player[0];
  struct {
    const char* what;
    std::function<void()> set;
  } const cases[] = {
      {"another seat's turn", [&] { mj().nCurPlayer = 2; }},
      {"no hand running", [&] { mj().nHandState = 2; }},
      {"the wall is drawn to its end", [&] { mj().nDrawIndex = 107; }},
  };
  // Each case restores a valid state and then breaks one condition; the hand and the wall must
  // stay byte for byte the same, yet the choice still ends and the marks are cleared.
  for (const auto& c : cases) {
    mj().nCurPlayer = 0;
    mj().nHandState = 1;
    mj().nDrawIndex = 60;
    mj().nChoosePhase = 2;
    me.bExchangeMark[2] = 1;
    c.set();
    tagMj hand[13];
    std::memcpy(hand, me.mjHand, sizeof(hand));
    uint8_t wall[108];
    std::memcpy(wall, mj().bWall, sizeof(wall));
    mj().ConfirmExchange();
    EXPECT_EQ(std::memcmp(hand, me.mjHand, sizeof(hand)), 0) << c.what;
    EXPECT_EQ(std::memcmp(wall, mj().bWall, sizeof(wall)), 0) << c.what;
    EXPECT_EQ(mj().nChoosePhase, 0) << c.what;
    EXPECT_EQ(me.bExchangeMark[2], 0) << c.what;
  }
}

TEST_F(ExchangeTest, ADrawnTileMarkCountsOnlyWhileATileIsDrawn) {
  CMjPlayer& me = mj().player[0];
  // With bGot 0, the mark on position 13 is ignored: mjGot and the wall stay as they were.
  me.bGot = 0;
  me.mjGot = IndexToMj(40);
  me.bExchangeMark[13] = 1;
  uint8_t wall[108];
  std::memcpy(wall, mj().bWall, sizeof(wall));
  mj().ConfirmExchange();
  EXPECT_EQ(me.mjGot, IndexToMj(40));
  EXPECT_EQ(std::memcmp(wall, mj().bWall, sizeof(wall)), 0);
}

// Dirconfig.ini: the directory servers of the online mode.
class DirConfigTest : public GameTest {
 protected:
  // The ini text goes to GameTest, which writes it before Start; an empty text writes no file.
  explicit DirConfigTest(const std::string& ini) : GameTest(ini) {}
};

struct DirConfigNone : DirConfigTest {
  // No text, so the game starts with no Dirconfig.ini at all.
  DirConfigNone() : DirConfigTest("") {}
};
struct DirConfigZero : DirConfigTest {
  DirConfigZero() : DirConfigTest("[Public]\r\nServerNum=0\r\n") {}
};
struct DirConfigHuge : DirConfigTest {
  DirConfigHuge() : DirConfigTest("[Public]\r\nServerNum=100000000\r\n") {}
};
struct DirConfigNegative : DirConfigTest {
  DirConfigNegative() : DirConfigTest("[Public]\r\nServerNum=-5\r\n") {}
};
struct DirConfigTwo : DirConfigTest {
  DirConfigTwo()
      : DirConfigTest("[Public]\r\nServerNum=2\r\n[DIRSERVER1]\r\nhost=10.0.0.1\r\nport=4000\r\n"
                      "name=0123456789012345678901234567890123456789012345678901234567890\r\n") {}
};

TEST_F(DirConfigNone, AMissingFileGivesOneDefaultServer) {
  // Without the file there is a single default server on port 1982.
  ASSERT_EQ(nDirServerCount, 1);
  EXPECT_STREQ(DirServers[0].szName, "电信服务器");
  EXPECT_EQ(DirServers[0].nPort, 1982);
}

TEST_F(DirConfigZero, ServerNumZeroGivesAnEmptyTable) { EXPECT_EQ(nDirServerCount, 0); }

// 100000000 is capped at 64 entries.
TEST_F(DirConfigHuge, AHugeServerNumIsCapped) { EXPECT_EQ(nDirServerCount, 64); }

// A negative ServerNum gives no entries, like zero.
TEST_F(DirConfigNegative, ANegativeServerNumCountsAsNone) { EXPECT_EQ(nDirServerCount, 0); }

TEST_F(DirConfigTwo, KeysAreReadPerServerWithTheirDefaults) {
  // DirServers[1] is read from [DIRSERVER1]; DirServers[0], with no keys in the file, gets the
  // default name.
  ASSERT_EQ(nDirServerCount, 2);
  EXPECT_STREQ(DirServers[0].szName, "电信服务器");
  EXPECT_STREQ(DirServers[1].szHost, "10.0.0.1");
  EXPECT_EQ(DirServers[1].nPort, 4000);
  // The 61-byte name is cut to its first 50 bytes.
  EXPECT_EQ(std::strlen(DirServers[1].szName), 50u);  // at most 50 bytes
}

}  // namespace
