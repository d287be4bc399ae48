#pragma once
// A game object on the headless backend, its hands dealt from chosen walls and run through the
// message queue.
#include <cstring>
#include <functional>
#include <string>

#include "HandFixture.h"
#include "HandPlay.h"
#include "TempDir.h"
#include "core/Mj.h"
#include "platform/MessageQueue.h"
#include "platform/headless/Headless.h"
#include "shell/WndProc.h"
#include "ui/BitForm.h"
#include "ui/Forms.h"

namespace handtest {

class HandGame {
 public:
  HandGame() : window("mahjong", WndProc) {
    nCurrentScene = 0;
    bShowMessage = 0;
    backend.setWindow(&window);
    backend.frames().setKeepPixels(false);
    backend.frames().setLimit(1);
    hMainWnd = &window;
    pMj = new CMj(hMainWnd);
    mj().bLogo = 0;
    nCurrentScene = 0;
  }
  ~HandGame() {
    if (!window.destroyed()) window.destroy();
    hMainWnd = nullptr;
  }
  HandGame(const HandGame&) = delete;
  HandGame& operator=(const HandGame&) = delete;

  CMj& mj() { return *pMj; }
  CMjPlayer& seat(int s) { return mj().player[s]; }

  // Rules for the next hand. Computer seats that make no plans take every win they can.
  struct Rules {
    uint8_t brood = 1, rain = 1, dingQue = 1, zimoJia = 1, animate = 0;
    bool plans = false;
  };

  // Deals the planned wall: a new hand as the table starts one, with the shuffled wall replaced
  // before the deal shows it. Runs the dice and the deal; stops at the void-suit choice (or the
  // dealer's first play).
  void Deal(const DealPlan& plan, const Rules& rules) {
    CMj& g = mj();
    g.bBrood = rules.brood;
    g.bRain = rules.rain;
    g.bDingQue = rules.dingQue;
    g.bZimoJia = rules.zimoJia;
    g.bAnimate = rules.animate;
    g.nDealer = plan.dealer;
    for (int s = 0; s < 4; s++)
      if (seat(s).nCoins == 0) seat(s).nCoins = 10000;
    g.NewHand();
    Wall wall = BuildWall(plan);
    std::memcpy(g.bWall, wall.data(), sizeof(g.bWall));
    std::memcpy(g.bWallCopy, wall.data(), sizeof(g.bWallCopy));
    g.LayOutHands();
    invariants.NewHand();
    Run([&] { return g.nCurPlayer >= 0; }, 5000);
    for (int s = 1; s < 4; s++)
      if (!rules.plans) ClearPlans(s);
  }

  void ClearPlans(int s) {
    CMjPlayer& p = seat(s);
    p.bAiPlan = 0;
    p.bPlanOneSuit = p.bPlanQiDui = p.bPlanDuiDui = 0;
    p.bClaimSuitOnly = 0;
  }

  // Runs messages until stop() holds after one, checking the invariants after every message.
  // False when the time ran out first.
  bool Run(const std::function<bool()>& stop, uint32_t maxMs = 600000) {
    return backend.runUntil(
        [&] {
          Verify();
          return stop();
        },
        maxMs);
  }

  void Verify() {
    std::string err = invariants.Check(mj());
    if (!err.empty() && firstError.empty()) firstError = err + "\n" + Describe(mj());
  }

  // Is the human being asked something: a claim, a pass, a discard?
  bool HumanToAct() {
    CMj& g = mj();
    if (g.nHandState != 1) return false;
    if (g.bQuePhase) return true;
    if (g.pBtnGuo->bVisible) return true;
    return g.nCurPlayer == 0 && g.bHumanCanPlay;
  }
  // Runs until the human is asked something or the hand is over.
  bool RunToHuman(uint32_t maxMs = 600000) {
    return Run([&] { return HumanToAct() || mj().nHandState != 1; }, maxMs);
  }

  // The human's actions, as the table's buttons and clicks reach them.
  void ChooseQue(int suit) { mj().OnQueButton(suit); }
  // A released claim button first disables the four, as the table does.
  void Release() {
    for (CBitButton* b : {mj().pBtnHu, mj().pBtnGang, mj().pBtnPeng, mj().pBtnGuo}) b->bEnabled = 0;
  }
  void PressHu() {
    Release();
    mj().OnHuButton(0);
    Verify();
  }
  void PressPass() {
    Release();
    mj().OnPass(0);
    Verify();
  }
  void PressPeng() {
    Release();
    mj().ClaimPeng(0);
    Verify();
  }
  void PressGang() {
    Release();
    mj().OnGangButton();
    Verify();
  }
  // Discards the first copy of the tile (the drawn tile when the hand holds none).
  void Discard(tagMj t) {
    CMjPlayer& p = seat(0);
    int n = p.HandCount();
    p.nSelect = -1;
    for (int i = 0; i < n; i++)
      if (p.mjHand[i] == t) {
        p.nSelect = i;
        break;
      }
    if (p.nSelect < 0 && p.bGot && p.mjGot == t) p.nSelect = n;
    mj().HumanDiscard();
    Verify();
  }
  void Discard(const std::string& tile) { Discard(::Tile(tile)); }

  bool Offered(CBitButton* b) { return b->bVisible && b->bEnabled; }

  TempProgramDir dir;
  pf::headless::Backend backend;
  pf::Window window;
  Invariants invariants;
  std::string firstError;
};

}  // namespace handtest
