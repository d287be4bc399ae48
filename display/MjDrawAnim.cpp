// Tile, chip and dice animations: one at a time, stepped by the game and drawn by the frame.
#include <cmath>
#include <cstdlib>

#include "core/Mj.h"
#include "core/MjPlayer.h"
#include "display/MjDraw.h"

int32_t nFlySide = 0;

namespace {

MjPoint SeatPoint(const MjPoint* table, int seat) { return seat >= 0 && seat < 4 ? table[seat] : MjPoint{}; }

}  // namespace

void CMjDraw::StartChipFlight(int from, int to) {
  ptFlyStart = SeatPoint(ptChip, from);
  ptFlyTarget = SeatPoint(ptChip, to);
  ptFlyNow = ptFlyStart;
  nFlyStep = 0;
}

// The discard lands where the seat's cursor, already moved to its new cell, lies on the desk.
void CMjDraw::StartDiscardFlight(int seat, int, int, tagMj mj, CMjPlayer* players) {
  ptFlyStart = SeatPoint(ptDiscardFrom, seat);
  mjFlying = mj;
  bFlyFaceDown = 0;
  int c = 0, r = 0;
  if (players && seat >= 0 && seat < 4) {
    c = players[seat].nDeskCol;
    r = players[seat].nDeskRow;
    // The game marks the cell hidden only once the tile lies there; the flight goes face down
    // already.
    bFlyFaceDown = players[seat].bHideNext ? 1 : 0;
  }
  const int C = nDeskCols, R = nDeskRows;
  const double x = ptDeskBase.x + (R - r) * C * 30 * 0.04 * 0.5 + (1.0 - (R - r) * 0.04) * c * 30;
  ptFlyTarget = {static_cast<int32_t>(x), r * 27 + ptDeskBase.y};
  ptFlyNow = ptFlyStart;
  nFlyStep = 0;
}

void CMjDraw::StartClaimFlight(int claimer, int discarder, tagMj mj) {
  ptFlyStart = SeatPoint(ptDiscardFrom, discarder);
  ptFlyTarget = SeatPoint(ptDrawTarget, claimer);
  mjFlying = mj;
  bFlyFaceDown = 0;
  ptFlyNow = ptFlyStart;
  nFlyStep = 0;
}

void CMjDraw::StartWallFlight(int slot, int seat) {
  ptFlyStart = slot >= 0 && slot < 54 ? ptWallStack[slot] : MjPoint{};
  ptFlyTarget = SeatPoint(ptDrawTarget, seat);
  if (slot <= 13)
    nFlySide = 0;
  else if (slot <= 26)
    nFlySide = 3;
  else if (slot <= 40)
    nFlySide = 2;
  else
    nFlySide = 1;
  ptFlyNow = ptFlyStart;
  nFlyStep = 0;
}

// The point is measured from the start each step and is not clamped, so the last step may pass
// the target; the flight ends once an axis that moves has reached or passed it.
bool CMjDraw::StepFlight(int speed) {
  const int64_t dx = ptFlyStart.x - ptFlyTarget.x, dy = ptFlyStart.y - ptFlyTarget.y;
  const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  if (d == 0) return true;
  const double fx = std::llabs(dx) / d, fy = std::llabs(dy) / d;
  ++nFlyStep;
  const int64_t t = static_cast<int64_t>(nFlyStep) * speed;
  const auto move = [t](int32_t from, int32_t to, double f) {
    const int32_t delta = static_cast<int32_t>(static_cast<double>(t) * f);
    return from < to ? from + delta : from - delta;
  };
  ptFlyNow.x = move(ptFlyStart.x, ptFlyTarget.x, fx);
  ptFlyNow.y = move(ptFlyStart.y, ptFlyTarget.y, fy);
  if (ptFlyStart.x < ptFlyTarget.x && ptFlyNow.x >= ptFlyTarget.x) return true;
  if (ptFlyStart.x > ptFlyTarget.x && ptFlyNow.x <= ptFlyTarget.x) return true;
  if (ptFlyStart.y < ptFlyTarget.y && ptFlyNow.y >= ptFlyTarget.y) return true;
  if (ptFlyStart.y > ptFlyTarget.y && ptFlyNow.y <= ptFlyTarget.y) return true;
  return false;
}

void CMjDraw::StartDiceRoll(int, int a, int b) {
  nDie1 = a;
  nDie2 = b;
  nFlyStep = 0;
  ptFlyNow = MjPoint{500, 10};
}

// Whatever the seat, the dice roll down and to the left for fifteen steps.
bool CMjDraw::StepDiceRoll() {
  ++nFlyStep;
  ptFlyNow.x -= 8;
  ptFlyNow.y += 20;
  return nFlyStep >= 15;
}

void CMjDraw::Repaint() {
  if (pGame) pGame->Redraw();
}
