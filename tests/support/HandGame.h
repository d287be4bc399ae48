#pragma once
// Whole hands on the headless backend, dealt from chosen walls and played through the message
// queue.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "core/Mj.h"
#include "HeadlessGame.h"
#include "platform/MessageQueue.h"
#include "ui/BitForm.h"
#include "ui/Forms.h"
#include "Wall.h"

namespace mjtest {

// A game object dealt from chosen walls, and the human's actions as the table's buttons and clicks
// reach them.
class HandGame : public HeadlessGame {
 public:
  HandGame() { Start(GameStart{.keepPixels = false, .frameLimit = 1}); }
  // For a fixture that starts the game itself, as it needs it.
  struct Unstarted {};
  explicit HandGame(Unstarted) {}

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

  // The human deals with two concealed kongs on hand, declares 条 void and is to act.
  void DealTwoKongsToTheHuman() {
    Deal(HumanDeals("1111w 2222w 33t 789b", "4b"), Rules{});
    ChooseQue(1);
    ASSERT_TRUE(RunToHuman());
  }

  // Seat 1 deals and discards 5b at once; the human, void in 万, holds 555b and is offered 杠 and
  // 碰 on it. Its replacement after a kong, 1t, completes its hand.
  void DealKongOfferOnTheFirstDiscard() {
    DealPlan plan = SeatOneDiscards5b("555b 11t 22t 789b 123b");
    plan.draws = "1t";
    Deal(plan, Rules{});
    ChooseQue(0);
    ASSERT_TRUE(RunToHuman());
  }

  // The human's winning 5b is its draw from position 104, among the last four tiles: the win is
  // offered and may not be passed. The tiles are not counted, since the wall is rearranged.
  void DealSelfDrawnWinAtTheWallsEnd() {
    DealPlan plan;
    plan.dealer = 3;
    plan.hands[3] = "9b 123w 456w 789w 11w 5t";
    plan.dealerDraw = "5t";
    plan.hands[0] = "123b 789b 46b 111t 22t";
    plan.hands[1] = "3t 3t 7t 8t 2w 2w 4w 8w 2b 2b 3b 6b 6b";
    plan.hands[2] = "8w 8w 2t 6t 4t 4t 4b 4b 5b 7b 8b 8b 9t";
    Rules rules;
    rules.dingQue = 0;
    Deal(plan, rules);
    CMj& g = mj();
    invariants.SkipTileCount();
    g.nDrawIndex = 103;
    int at = -1;
    for (int i = 53; i < 108; i++)
      if (IndexToMj(g.bWall[i]) == ::Tile("5b")) at = i;
    ASSERT_GE(at, 0);
    std::swap(g.bWall[at], g.bWall[104]);
    ASSERT_TRUE(RunToHuman());
    ASSERT_EQ(g.nDrawIndex, 104);
  }

  void ClearPlans(int s) {
    CMjPlayer& p = seat(s);
    p.bAiPlan = 0;
    p.bPlanOneSuit = p.bPlanQiDui = p.bPlanDuiDui = 0;
    p.bClaimSuitOnly = 0;
  }

  // The human's actions, as the table's buttons and clicks reach them.
  void ChooseQue(int suit) { mj().OnQueButton(suit); }
  // A released claim button first disables the four, as the table does.
  void Release() {
    for (MjButtonFlags* b : {mj().pBtnHu, mj().pBtnGang, mj().pBtnPeng, mj().pBtnGuo}) b->bEnabled = 0;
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

  bool Offered(const MjButtonFlags* b) { return b->bVisible && b->bEnabled; }
};

}  // namespace mjtest
