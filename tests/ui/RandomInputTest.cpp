// A player who knows nothing of the game: moves, both buttons and keys land on the table, the
// hand, its buttons, the screens and the messages, as the window delivers them, with the clock run
// between. After every step the 108 tiles lie in one place each, the coins move only by payments
// and by items bought, and a hand that waits for the player can always be played to its end by a
// plain policy. That last check plays on in a forked copy of the test, so the random player goes
// on from exactly where it was.
//
// MJ_RANDOM_INPUT_STEPS sets the steps of every seed (400 unless set); MJ_RANDOM_INPUT_SEED runs
// that one seed in place of the table.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "display/MjDraw.h"
#include "support/RandomPlay.h"
#include "ui/BitCheckBox.h"
#include "ui/DxEdit.h"
#include "ui/ModeForm.h"
#include "ui/ShowMessageForm.h"

namespace {

using mjtest::FromEnv;
using mjtest::PolicyRandom;

std::vector<uint64_t> Seeds() {
  if (uint64_t one = FromEnv("MJ_RANDOM_INPUT_SEED", 0)) return {one};
  return {1, 2, 3, 4, 5, 6, 7, 8};
}

// The timers that carry a hand on by themselves: the dice, the deal, a discard's steps, the
// claims after it, a computer's pung, the tile flying from the wall.
constexpr uint32_t kHandTimers[] = {TIMER_STEP, TIMER_CHECK_HU, TIMER_PENG, TIMER_DICE_SETTLED,
                                    TIMER_FLIGHT};

// A hand needs far fewer of the player's moves than this, even drawing every tile itself.
constexpr int kPolicySteps = 300;

struct Point {
  int x, y;
};

class RandomInput : public ScreenTest, public ::testing::WithParamInterface<uint64_t> {
 protected:
  // What a step is judged against: the state before it.
  struct Before {
    uint8_t scene;
    uint8_t handState;
    int32_t items;
    uint64_t table;
    uint64_t wall;
  };

  bool HandTimerRunning() {
    // The window's own timers: some of the game's are killed without their flag being cleared.
    for (uint32_t id : kHandTimers)
      if (pf::messageQueue().hasTimer(hMainWnd, id)) return true;
    return false;
  }
  // A hand runs on the table with nothing over it, and only the player can move it on.
  bool Waiting() {
    return !mj().bLogo && mj().nHandState == 1 && nCurrentScene == SCENE_TABLE && !bShowMessage &&
           !bShowInfo && !HandTimerRunning();
  }

  int64_t Coins() {
    int64_t sum = 0;
    for (const CMjPlayer& p : mj().player) sum += p.nCoins;
    return sum;
  }
  int32_t ItemsLeft() {
    const CMjPlayer& me = mj().player[0];
    return me.nItemExchange + me.nItemShow + me.nItemHide;
  }
  static void Mix(uint64_t& h, uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  // Changes when a hand is dealt (or 换牌 puts tiles back into the wall).
  uint64_t Wall() {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : mj().bWall) Mix(h, b);
    return h;
  }
  // Changes with every move of the table: a load from the slots shows in it.
  uint64_t Table() {
    uint64_t h = Wall();
    auto mix = [&](uint64_t v) { Mix(h, v); };
    mix(static_cast<uint64_t>(mj().nDrawIndex + 1));
    for (const CMjPlayer& p : mj().player) {
      mix(static_cast<uint64_t>(p.nMjCount));
      mix(static_cast<uint64_t>(p.nOutCount));
      mix(static_cast<uint64_t>(static_cast<uint32_t>(p.nCoins)));
    }
    return h;
  }
  Before Now() { return Before{nCurrentScene, mj().nHandState, ItemsLeft(), Table(), Wall()}; }

  // ---- input, as the window delivers it
  void Note(const std::string& what) {
    steps_.push_back(what);
    if (steps_.size() > 40) steps_.pop_front();
  }
  void Move(Point p) { backend.mouseMove(p.x, p.y); }
  void LeftClick(Point p) {
    backend.mouseMove(p.x, p.y);
    backend.click(p.x, p.y);
  }
  void RightClick(Point p) {
    backend.mouseMove(p.x, p.y);
    backend.mouseDown(p.x, p.y, true);
    backend.mouseUp(p.x, p.y, true);
  }
  static Point Centre(const CBitButton* b) {
    return {b->nX + b->FrameWidth() / 2, b->nY + b->Height() / 2};
  }
  Point Anywhere() { return {static_cast<int>(rnd_.next(800)), static_cast<int>(rnd_.next(600))}; }
  CBitButton* TableButton(int i) { return mj().buttons->GetButton(i); }
  static bool Usable(const CBitButton* b) {
    return b && b->bVisible && b->bEnabled && b->FrameWidth() > 0;
  }
  // The middle of hand position pos, the drawn tile at nMjCount, as the table lays the hand out.
  Point Tile(int pos) {
    const CMjPlayer& me = mj().player[0];
    const int n = me.HandCount();
    const MjPoint* hand = mj().mjDraw->ptHandHuman;
    return {(pos >= n ? hand[13].x : hand[13 - n + pos].x) + 25, 535};
  }
  // A visible, enabled button of the form, or none.
  const CBitButton* AnyButton(CBitButtonArray& a) {
    std::vector<const CBitButton*> usable;
    for (int i = 0; i < a.GetCount(); ++i)
      if (Usable(a.GetButton(i))) usable.push_back(a.GetButton(i));
    return usable.empty() ? nullptr : usable[rnd_.next(static_cast<uint32_t>(usable.size()))];
  }
  // Clicks a button, or a point anywhere when there is none; the title menu's quit is never hit.
  void ClickOn(const CBitButton* b, const std::string& what) {
    Point p = b ? Centre(b) : Anywhere();
    if (nCurrentScene == SCENE_MENU) {
      const CBitButton* quit = pModeForm->buttons.GetButton(MODE_QUIT);
      while (quit->HitTest(p.x, p.y)) p = Anywhere();
    }
    Note((b ? what : "a click anywhere") + " at " + std::to_string(p.x) + "," +
         std::to_string(p.y));
    LeftClick(p);
  }

  // One input where the player is, chosen at random.
  void Act() {
    const uint32_t r = rnd_.next(100);
    if (bShowMessage || bShowInfo) {
      ClickOn(r < 70 ? pShowMessageForm->buttons.GetButton(0) : nullptr, "the message's OK");
      return;
    }
    switch (nCurrentScene) {
      case SCENE_MENU:
        ClickOn(r < 75 ? pModeForm->buttons.GetButton(MODE_PLAY) : AnyButton(pModeForm->buttons),
                "a menu button");
        return;
      case SCENE_SLOTS: {
        const int slot = static_cast<int>(rnd_.next(5));
        if (r < 45)
          ClickOn(pWelComForm->buttons.GetButton(WELCOM_NEW + slot),
                  "新游戏 " + std::to_string(slot + 1));
        else if (r < 85)
          ClickOn(pWelComForm->buttons.GetButton(WELCOM_LOAD + slot),
                  "load " + std::to_string(slot + 1));
        else
          ClickOn(r < 90 ? pWelComForm->buttons.GetButton(WELCOM_CLOSE) : nullptr,
                  "the slots' close");
        return;
      }
      case SCENE_NEW_GAME:
        ClickOn(
            r < 90 ? pNewGameDlg->buttons.GetButton(r < 65 ? NEWGAME_OK : NEWGAME_CANCEL) : nullptr,
            "the question's answer");
        return;
      case SCENE_NAME: NameAct(r); return;
      case SCENE_SCORE:
        if (r < 10) {
          Note("Space held and let go");
          backend.keyDown(pf::VK_SPACE);
          backend.runFor(1 + rnd_.next(300));
          backend.keyUp(pf::VK_SPACE);
          return;
        }
        ClickOn(
            r < 85 ? pScoreForm->buttons.GetButton(r < 70 ? SCORE_REPLAY : SCORE_EXIT) : nullptr,
            "a sheet button");
        return;
      case SCENE_SETTINGS:
        ClickOn(r < 50 ? AnyButton(pSetForm->buttons) : nullptr, "a settings button");
        return;
      case SCENE_ITEMS:
        ClickOn(r < 75 ? AnyButton(pItemForm->buttons) : nullptr, "an item");
        return;
      case SCENE_TABLE: TableAct(r); return;
      default: ClickOn(nullptr, "");
    }
  }

  void NameAct(uint32_t r) {
    CInputNameDlg& dlg = *pInputNameDlg;
    if (r < 20) {
      Note("Enter");
      backend.chars("\r");
    } else if (r < 35) {
      ClickOn(dlg.buttons.GetButton(INPUT_OK), "开始");
    } else if (r < 55) {
      std::vector<const CBitButton*> faces;
      for (const CBitButton* f : dlg.pFace)
        if (f->bVisible) faces.push_back(f);
      ClickOn(faces[rnd_.next(static_cast<uint32_t>(faces.size()))], "a face");
    } else if (r < 75) {
      ClickOn(dlg.buttons.GetButton(1 + static_cast<int>(rnd_.next(8))), "an arrow");
    } else if (r < 85) {
      const CBitCheckBox* box = dlg.pRule[rnd_.next(6)];
      const Point p{box->nX + box->rcChecked.right / 2, box->nY + box->rcChecked.bottom / 2};
      Note("a rule box");
      LeftClick(p);
    } else if (r < 90) {
      Note("typing");
      backend.chars(r < 88 ? "x" : "\b");
    } else {
      ClickOn(nullptr, "");
    }
  }

  void TableAct(uint32_t r) {
    const CMjPlayer& me = mj().player[0];
    const int n = me.HandCount();
    // Mostly a tile that may be played, as a player looks for one; sometimes any.
    std::vector<int> selectable;
    for (int i = 0; i <= n && i < 15; ++i)
      if (me.bCanSelect[i] && (i < n || me.bGot)) selectable.push_back(i);
    const int pos = !selectable.empty() && rnd_.next(3) != 0
                        ? selectable[rnd_.next(static_cast<uint32_t>(selectable.size()))]
                        : static_cast<int>(rnd_.next(static_cast<uint32_t>(n + 1)));
    if (r < 36) {
      Note("a left click on hand position " + std::to_string(pos));
      LeftClick(Tile(pos));
    } else if (r < 46) {
      const Point p = r < 42 ? Tile(pos) : Anywhere();
      Note("a right click at " + std::to_string(p.x) + "," + std::to_string(p.y));
      RightClick(p);
    } else if (r < 64) {
      // The hand's own buttons mostly; the menu bar's, which end the game here, less often.
      static const int kHand[] = {BTN_PENG,    BTN_GANG,        BTN_HU,
                                  BTN_GUO,     BTN_EXCHANGE_OK, BTN_ITEM,
                                  BTN_QUE_WAN, BTN_QUE_WAN + 1, BTN_QUE_WAN + 2};
      static const int kBar[] = {BTN_MAINMENU, BTN_SETTINGS, BTN_LEAVE};
      std::vector<int> shown;
      for (int b : kHand)
        if (Usable(TableButton(b))) shown.push_back(b);
      if (shown.empty() || rnd_.next(4) == 0) {
        shown.clear();
        for (int b : kBar)
          if (Usable(TableButton(b))) shown.push_back(b);
      }
      const int b = shown.empty() ? -1 : shown[rnd_.next(static_cast<uint32_t>(shown.size()))];
      ClickOn(b < 0 ? nullptr : TableButton(b), "table button " + std::to_string(b));
    } else if (r < 65) {
      // Leaving goes through the menu bar: two clicks.
      Note("the menu bar, then 离开");
      LeftClick(Centre(TableButton(BTN_MAINMENU)));
      backend.runFor(20);
      LeftClick(Centre(TableButton(BTN_LEAVE)));
    } else if (r < 72) {
      const Point p = r < 69 ? Tile(pos) : Anywhere();
      Note("a move to " + std::to_string(p.x) + "," + std::to_string(p.y));
      Move(p);
    } else if (r < 80) {
      ClickOn(nullptr, "");
    } else if (r < 81) {
      Note("F2");
      backend.keyDown(pf::VK_F2);
      backend.keyUp(pf::VK_F2);
    } else if (r < 82) {
      Note("typing");
      backend.chars("a");
    } else {
      Note("waiting");
    }
  }

  // The clock between steps: mostly until the table waits again, sometimes only a moment, so
  // that input also lands in the middle of a deal, a flight or a claim.
  void RunClock() {
    backend.runFor(20);  // the input itself, and what it sets going at once
    if (rnd_.next(10) < 7)
      backend.runUntil([&] { return !HandTimerRunning(); }, 20000 + rnd_.next(3000));
    else backend.runFor(10 + rnd_.next(600));
  }

  // ---- the plain policy, and the proof that it ends the hand
  // The void button if shown, else an enabled claim button or 过, else the 换牌 confirm, else a
  // selectable tile, the drawn one first. A message over the table, or the menu bar over the
  // hand, is closed first.
  bool PolicyInput(Point& p, std::string& what) {
    if (bShowMessage) {
      p = Centre(pShowMessageForm->buttons.GetButton(0));
      what = "the message's OK";
      return true;
    }
    if (TableButton(BTN_LEAVE)->bVisible) {
      // The open menu bar lies over the hand: its button closes it.
      p = Centre(TableButton(BTN_MAINMENU));
      what = "the menu button";
      return true;
    }
    const int order[] = {BTN_QUE_WAN, BTN_QUE_WAN + 1, BTN_QUE_WAN + 2, BTN_HU,
                         BTN_GANG,    BTN_PENG,        BTN_GUO,         BTN_EXCHANGE_OK};
    for (int b : order)
      if (Usable(TableButton(b))) {
        p = Centre(TableButton(b));
        what = "table button " + std::to_string(b);
        return true;
      }
    const CMjPlayer& me = mj().player[0];
    const int n = me.HandCount();
    for (int pos = n; pos >= 0; --pos)
      if (pos < 15 && me.bCanSelect[pos] && (pos < n || me.bGot)) {
        p = Tile(pos);
        what = "hand position " + std::to_string(pos);
        return true;
      }
    return false;
  }

  // Plays the hand to its end with the policy; empty when it ended.
  std::string FinishHand() {
    std::string last;
    for (int k = 0; k < kPolicySteps; ++k) {
      backend.runUntil([&] { return !HandTimerRunning(); }, 120000);
      if (mj().nHandState != 1) return "";
      if (nCurrentScene != SCENE_TABLE)
        return "the hand waits behind scene " + std::to_string(nCurrentScene);
      // Past the void choice the policy needs no frame: the buttons it clicks are switched by the
      // rules, not by the frame (which shows the void buttons).
      mj().bDrawFrames = mj().bQuePhase ? 1 : 0;
      Point p{};
      if (!PolicyInput(p, last)) return "no input can move the hand on";
      Move(p);
      backend.runFor(20);
      LeftClick(p);
      backend.runFor(20);
    }
    return "the hand did not end after " + std::to_string(kPolicySteps) +
           " plain moves, the last " + last;
  }

  // The policy plays on in a copy of this process; this one goes on from where it is.
  std::string FinishesInACopy() {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
      close(fds[0]);
      std::string why = FinishHand();
      if (!why.empty()) why += "\n" + mjtest::Describe(mj());
      [[maybe_unused]] const ssize_t written = write(fds[1], why.data(), why.size());
      _exit(why.empty() ? 0 : 1);
    }
    close(fds[1]);
    std::string why;
    char buf[4096];
    for (ssize_t got; (got = read(fds[0], buf, sizeof(buf))) > 0;)
      why.append(buf, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (why.empty())
      why = "the copy playing the hand on ended with status " + std::to_string(status);
    return why;
  }

  // A short summary of the state the policy is proved from: the same state need not be proved
  // twice.
  std::string WaitingState() {
    const CMjPlayer& me = mj().player[0];
    std::string s = std::to_string(Table()) + "/" + std::to_string(mj().nCurPlayer) + "/" +
                    std::to_string(mj().bQuePhase) + std::to_string(mj().bHumanCanPlay) +
                    std::to_string(mj().nChoosePhase) + std::to_string(me.bGangChoosing) + "/";
    for (int b = 0; b < MJ_BUTTON_COUNT; ++b)
      s += static_cast<char>('0' + 2 * TableButton(b)->bVisible + TableButton(b)->bEnabled);
    for (int i = 0; i < 15; ++i) s += static_cast<char>('0' + me.bCanSelect[i]);
    return s;
  }

  std::string Fail(int step, const std::string& what) {
    std::string out = "seed " + std::to_string(GetParam()) + ", step " + std::to_string(step) +
                      ": " + what + "\nthe last steps:";
    for (const std::string& s : steps_) out += "\n  " + s;
    return out;
  }

  // The invariants after a step from `was`; empty when all hold.
  std::string Check(const Before& was) {
    const int64_t coins = Coins();
    const bool tableChanged = Table() != was.table;
    if (was.scene == SCENE_NAME && nCurrentScene != SCENE_NAME) {
      // A new game: everybody starts from 10000.
      if (coins != 40000) return "a new game starts with " + std::to_string(coins) + " coins";
      coinTotal_ = 40000;
      invariants.NewHand();
      inGame_ = true;
    } else if (was.scene == SCENE_SLOTS && tableChanged && nCurrentScene != SCENE_NAME &&
               nCurrentScene != SCENE_NEW_GAME) {
      // A load: the coins are those of the save.
      auto saved = saved_.find(pWelComForm->nCurrentSlot);
      if (saved != saved_.end() && saved->second != coins)
        return "slot " + std::to_string(pWelComForm->nCurrentSlot) + " saved " +
               std::to_string(saved->second) + " coins and loaded " + std::to_string(coins);
      coinTotal_ = coins;
      invariants.Adopt(mj());
      inGame_ = true;
    } else {
      // An item costs 100; its use is counted down as it is bought.
      if (was.items > ItemsLeft() && mj().nHandState == was.handState)
        coinTotal_ -= 100 * (was.items - ItemsLeft());
      // A new hand: its wins start again.
      if (Wall() != was.wall) invariants.Adopt(mj());
    }
    if (nCurrentScene == SCENE_SLOTS && (was.scene == SCENE_TABLE || was.scene == SCENE_SCORE))
      saved_[pWelComForm->nCurrentSlot] = coins;
    if (!inGame_) return "";  // no game was started yet: the table holds nothing
    invariants.ExpectCoins(coinTotal_);
    // The name dialog stands over a table cleared for the new game; its hands are dealt after.
    if (nCurrentScene != SCENE_NAME) {
      std::string err = invariants.Check(mj());
      if (!err.empty()) return err + "\n" + mjtest::Describe(mj());
    }
    if (Waiting()) {
      const std::string state = WaitingState();
      if (state != proved_) {
        proved_ = state;
        ++proofs_;
        std::string err = FinishesInACopy();
        if (!err.empty()) return "stuck: " + err;
      }
    }
    return "";
  }

  PolicyRandom rnd_{GetParam()};
  std::deque<std::string> steps_;
  std::map<int, int64_t> saved_;  // the coins each slot was saved with
  int64_t coinTotal_ = 40000;
  std::string proved_;
  bool inGame_ = false;
  int games_ = 0, hands_ = 0, leaves_ = 0, loads_ = 0, quePhases_ = 0, proofs_ = 0;
};

TEST_P(RandomInput, NoStepLosesATileOrACoinOrLeavesAHandWaitingForEver) {
  const int steps = static_cast<int>(FromEnv("MJ_RANDOM_INPUT_STEPS", 400));
  for (int step = 0; step < steps; ++step) {
    const Before was = Now();
    Act();
    RunClock();
    ASSERT_FALSE(window.destroyed()) << Fail(step, "the window was closed");
    const std::string err = Check(was);
    ASSERT_EQ(err, "") << Fail(step, err);
    if (was.scene == SCENE_NAME && nCurrentScene == SCENE_TABLE) ++games_;
    if (was.handState == 1 && mj().nHandState == 2) ++hands_;
    if (was.scene == SCENE_TABLE && nCurrentScene == SCENE_SLOTS) ++leaves_;
    if (was.scene == SCENE_SLOTS && nCurrentScene == SCENE_TABLE) ++loads_;
    if (mj().bQuePhase) ++quePhases_;
  }
  std::printf(
      "seed %llu: %d steps, %d games, %d hands ended, %d times left from the table, %d loads, %d "
      "steps in "
      "the void choice, %d waiting tables played to the end\n",
      static_cast<unsigned long long>(GetParam()), steps, games_, hands_, leaves_, loads_,
      quePhases_, proofs_);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, ::testing::ValuesIn(Seeds()));

}  // namespace
