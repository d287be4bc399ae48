// The renderer's position tables, hit tests of the human's hand, desk grids and flights.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/MjPlayer.h"
#include "display/MjDraw.h"

namespace {

struct Renderer : ::testing::Test {
  CMjDraw d;
  CMjPlayer p[4];
  void SetUp() override { d.InitLayout(); }

  // A hand of n tiles, all selectable, nothing selected.
  void Hand(int n, bool got = false) {
    CMjPlayer& h = p[0];
    h.nMjCount = n;
    for (int i = 0; i < n; ++i) h.mjHand[i] = tagMj{static_cast<int8_t>(i % 9 + 1), 0};
    h.bGot = got ? 1 : 0;
    h.nSelect = -1;
    for (auto& c : h.bCanSelect) c = 1;
  }
};

TEST_F(Renderer, TablesHoldTheFixedPoints) {
  EXPECT_EQ(d.ptHandHuman[13].x, 724);
  EXPECT_EQ(d.ptHandHuman[13].y, 500);
  EXPECT_EQ(d.ptHandHuman[13].x - d.ptHandHuman[12].x, 71);  // the drawn tile stands apart
  EXPECT_EQ(d.ptMeldHuman[0].y - d.ptHandHuman[0].y, 17);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(d.ptDeskGrid[7][r].x, 393);  // the upright column
  for (int r = 1; r < 6; ++r) {
    EXPECT_LT(d.ptDeskGrid[0][r].x, d.ptDeskGrid[0][r - 1].x);    // left columns lean left
    EXPECT_GT(d.ptDeskGrid[13][r].x, d.ptDeskGrid[13][r - 1].x);  // right columns lean right
  }
  struct { int slot; MjPoint a, b; } walls[] = {
      {0, {560, 456}, {560, 471}},  {13, {188, 456}, {188, 471}}, {14, {107, 398}, {106, 413}},
      {26, {206, 320}, {203, 332}}, {27, {295, 295}, {295, 302}}, {40, {473, 295}, {473, 302}},
      {41, {552, 320}, {552, 332}}, {53, {636, 398}, {636, 413}}};
  for (auto& w : walls) {
    EXPECT_EQ(d.ptWallA[w.slot].x, w.a.x) << w.slot;
    EXPECT_EQ(d.ptWallA[w.slot].y, w.a.y) << w.slot;
    EXPECT_EQ(d.ptWallB[w.slot].x, w.b.x) << w.slot;
    EXPECT_EQ(d.ptWallB[w.slot].y, w.b.y) << w.slot;
  }
  EXPECT_EQ(d.ptHandLeft[13].x, 14);
  EXPECT_EQ(d.ptHandRight[13].y, 391);
  EXPECT_EQ(d.ptMeldRight[13].x, 724);
  EXPECT_EQ(d.ptMeldTop[13].x, 532);
}

TEST_F(Renderer, LayoutFromTheTileCell) {
  EXPECT_EQ(d.ptHandOrigin.x, 714);
  EXPECT_EQ(d.ptHandOrigin.y, 487);
  EXPECT_EQ(d.ptDiscardFrom[0].x, 374);
  EXPECT_EQ(d.ptDiscardFrom[0].y, 400);
  EXPECT_EQ(d.ptDiscardFrom[2].x, 374);
  EXPECT_EQ(d.ptDiscardFrom[2].y, 260);
  EXPECT_EQ(d.ptDeskBase.x, 190);
  EXPECT_EQ(d.ptDeskBase.y, 261);
  EXPECT_EQ(d.nDeskCols, 14);
  EXPECT_EQ(d.nDeskRows, 6);
  EXPECT_EQ(d.ptAvatar[1].x, 602);
  EXPECT_EQ(d.ptPlate[0].y, 562);
}

// The click and the hover over a 13-tile hand: the band runs from x 86 to 704 and 15 pixels above
// the row; the drawn tile's box from 724 to 775.
TEST_F(Renderer, HandHitTests) {
  struct Case { int sel; int x, y; bool got; bool hit; int after; } cases[] = {
      {-1, 86, 500, false, true, 0},     // the left edge
      {-1, 704, 500, false, true, 12},   // the right edge of the last tile
      {-1, 705, 500, false, false, -1},  // between the hand and the drawn tile
      {-1, 723, 520, true, false, -1},
      {-1, 724, 520, true, true, 13},    // the drawn tile
      {-1, 724, 520, false, false, -1},  // no drawn tile held
      {-1, 150, 520, false, true, 1},    // a cell of its own
      {-1, 133, 520, false, true, 0},    // the overlap of 0 and 1: the left tile
      {-1, 100, 490, false, false, -1},  // above an unselected hand
      {0, 100, 490, false, true, -1},    // the raised tile itself: put down
      {0, 100, 546, false, false, 0},    // below the raised tile's lower part
      {0, 200, 490, false, false, 0},    // above another tile
      {0, 200, 520, false, true, 2},     // another tile
      {13, 730, 545, true, true, -1},    // the raised drawn tile: put down
      {13, 730, 546, true, false, 13},
      {2, 730, 510, true, true, 13},
      {-1, 100, 561, false, false, -1},  // below the band
      {3, 50, 300, false, false, 3},     // elsewhere changes nothing
  };
  for (const Case& c : cases) {
    Hand(13, c.got);
    p[0].nSelect = c.sel;
    EXPECT_EQ(d.HitTestHand(c.x, c.y, p[0]), c.hit) << c.sel << " at " << c.x << "," << c.y;
    EXPECT_EQ(p[0].nSelect, c.after) << c.sel << " at " << c.x << "," << c.y;
  }
}

TEST_F(Renderer, HoverRaisesAndClears) {
  struct Case { int sel; int x, y; int blocked; bool changed; int after; } cases[] = {
      {-1, 100, 520, -1, true, 0},
      {-1, 100, 490, -1, false, -1},  // into the band above an unselected hand
      {0, 100, 490, -1, false, 0},    // above the raised tile: it stays
      {0, 200, 490, -1, true, -1},    // above another tile: cleared
      {0, 200, 520, -1, true, 2},
      {0, 100, 520, -1, false, 0},
      {0, 200, 520, 2, true, -1},     // a tile that may not be chosen clears the selection
      {-1, 740, 520, -1, true, 13},   // the drawn tile
      {-1, 740, 520, 13, true, -1},
      {13, 740, 520, -1, false, 13},
      {5, 20, 20, -1, true, -1},      // elsewhere clears
      {-1, 20, 20, -1, false, -1},
  };
  for (const Case& c : cases) {
    Hand(13, true);
    if (c.blocked >= 0) p[0].bCanSelect[c.blocked] = 0;
    p[0].nSelect = c.sel;
    EXPECT_EQ(d.HoverHand(c.x, c.y, p[0]), c.changed) << c.sel << " at " << c.x << "," << c.y;
    EXPECT_EQ(p[0].nSelect, c.after) << c.sel << " at " << c.x << "," << c.y;
  }
}

TEST_F(Renderer, ShortHandsAndOversizedHandsHit) {
  Hand(4);
  EXPECT_FALSE(d.HitTestHand(505, 520, p[0]));  // a 4-tile hand starts at point 9
  EXPECT_TRUE(d.HitTestHand(512, 520, p[0]));
  EXPECT_EQ(p[0].nSelect, 0);
  Hand(0);
  EXPECT_FALSE(d.HoverHand(600, 520, p[0]));
  // A won hand of 14 standing tiles has no band to hit, and never reads before the point table.
  Hand(14);
  EXPECT_FALSE(d.HitTestHand(60, 520, p[0]));
  EXPECT_FALSE(d.HoverHand(60, 520, p[0]));
}

// Fills the desk the way each seat discards, with the cursors the game sets at each hand.
struct Desk : Renderer {
  void SetUp() override {
    Renderer::SetUp();
    d.ClearDesk();
    for (int s = 0; s < 4; ++s) d.InitDeskCursor(p[s], s);
  }
  std::pair<int, int> Put(int seat, tagMj mj = {5, 1}) {
    d.PutDeskTile(p[seat], seat, mj);
    return {p[seat].nDeskCol, p[seat].nDeskRow};
  }
};

TEST_F(Desk, CursorsStartAroundTheDesk) {
  const std::pair<int, int> start[4] = {{2, 5}, {13, 6}, {11, 0}, {0, -1}};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(std::make_pair(p[s].nDeskCol, p[s].nDeskRow), start[s]) << s;
}

TEST_F(Desk, EachSeatWalksItsWay) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Put(0), std::make_pair(3 + i, 5));
  EXPECT_EQ(Put(0), std::make_pair(3, 4));  // the ninth: the row above, first free column from 3
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Put(1), std::make_pair(13, 5 - i));
  EXPECT_EQ(Put(1), std::make_pair(12, 5));  // the seventh: the next column, lowest free row
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Put(2), std::make_pair(10 - i, 0));
  EXPECT_EQ(Put(2), std::make_pair(10, 1));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Put(3), std::make_pair(0, i));
  EXPECT_EQ(Put(3), std::make_pair(1, 0));
  EXPECT_EQ(d.wDeskTile[3][5], 0x0105);  // rank byte, then suit byte
}

TEST_F(Desk, AFullDeskLeavesTheDiscardOff) {
  for (int c = 0; c < 14; ++c)
    for (int r = 0; r < 6; ++r) d.SetDeskFlag(c, r, 1);
  for (int s = 0; s < 4; ++s) {
    const auto before = std::make_pair(p[s].nDeskCol, p[s].nDeskRow);
    EXPECT_EQ(Put(s), before) << s;
  }
  // A cursor far outside the desk (as bad data might hold) only looks at cells inside it.
  d.ClearDesk();
  p[0].nDeskCol = 500;
  p[0].nDeskRow = 900;
  EXPECT_EQ(Put(0), std::make_pair(3, 5));
  p[2].nDeskCol = -40;
  p[2].nDeskRow = -70;
  EXPECT_EQ(Put(2), std::make_pair(10, 0));
  d.SetDeskFlag(20, 3, 1);  // outside the grids: ignored
  d.SetDeskFlag(-1, 3, 1);
}

TEST_F(Desk, BlockRoundTripsEveryCell) {
  Put(0, {7, 2});
  Put(3, {1, 0});
  d.wDeskTile[19][19] = 0x0209;  // stale tiles outside the desk are kept too
  d.SetDeskFlag(0, 0, 0);
  uint8_t block[CMjDraw::kDeskBlockSize];
  std::memset(block, 0xEE, sizeof(block));
  d.SaveDesk(block);
  EXPECT_EQ(block[20 * 3 + 5], 1);
  EXPECT_EQ(block[20 * 0 + 0], 0);
  EXPECT_EQ(block[400 + 2 * (20 * 3 + 5)], 7);
  EXPECT_EQ(block[400 + 2 * (20 * 3 + 5) + 1], 2);
  EXPECT_EQ(block[400 + 2 * 399], 9);
  EXPECT_EQ(block[400 + 2 * 399 + 1], 2);
  CMjDraw e;
  e.LoadDesk(block);
  EXPECT_EQ(std::memcmp(e.bDeskUsed, d.bDeskUsed, sizeof(d.bDeskUsed)), 0);
  EXPECT_EQ(std::memcmp(e.wDeskTile, d.wDeskTile, sizeof(d.wDeskTile)), 0);
}

TEST_F(Renderer, FlightsStepFromTheStartAndOvershoot) {
  d.ptFlyStart = d.ptFlyNow = {100, 100};
  d.ptFlyTarget = {100, 100};
  EXPECT_TRUE(d.StepFlight(30));  // no way to go
  // 100 pixels at 30 a step: four steps, ending 20 past the target.
  d.ptFlyStart = {0, 50};
  d.ptFlyTarget = {100, 50};
  d.nFlyStep = 0;
  int steps = 0;
  while (!d.StepFlight(30)) ++steps;
  EXPECT_EQ(steps + 1, 4);
  EXPECT_EQ(d.ptFlyNow.x, 120);
  EXPECT_EQ(d.ptFlyNow.y, 50);  // the still axis never decides
  // Upwards and to the left.
  d.ptFlyStart = {300, 400};
  d.ptFlyTarget = {0, 0};
  d.nFlyStep = 0;
  EXPECT_FALSE(d.StepFlight(100));
  EXPECT_EQ(d.ptFlyNow.x, 240);
  EXPECT_EQ(d.ptFlyNow.y, 320);
}

TEST_F(Renderer, FlightsStartWhereTheirTablesSay) {
  for (int s = 0; s < 4; ++s) {
    d.InitDeskCursor(p[s], s);
  }
  d.PutDeskTile(p[0], 0, tagMj{3, 1});  // (3, 5)
  d.StartDiscardFlight(0, 3, 5, tagMj{3, 1}, p);
  EXPECT_EQ(d.ptFlyNow.x, 374);
  EXPECT_EQ(d.ptFlyNow.y, 400);
  EXPECT_EQ(d.ptFlyTarget.x, static_cast<int>(190 + 1 * 14 * 30 * 0.04 * 0.5 + (1.0 - 0.04) * 3 * 30));
  EXPECT_EQ(d.ptFlyTarget.y, 5 * 27 + 261);
  EXPECT_EQ(d.mjFlying, (tagMj{3, 1}));
  EXPECT_EQ(d.nFlyStep, 0);

  d.ptWallStack[30] = {337, 295};
  d.ptDrawTarget[1] = {574, 277};
  d.StartWallFlight(30, 1);
  EXPECT_EQ(d.ptFlyStart.x, 337);
  EXPECT_EQ(d.ptFlyTarget.x, 574);
  const int sides[][2] = {{0, 0}, {13, 0}, {14, 3}, {26, 3}, {27, 2}, {40, 2}, {41, 1}, {53, 1}};
  for (auto& s : sides) {
    d.StartWallFlight(s[0], 0);
    EXPECT_EQ(nFlySide, s[1]) << s[0];
  }

  d.StartChipFlight(1, 3);
  EXPECT_EQ(d.ptFlyStart.x, 763);
  EXPECT_EQ(d.ptFlyTarget.x, 15);

  d.StartDiceRoll(2, 4, 5);
  int steps = 1;
  while (!d.StepDiceRoll()) ++steps;
  EXPECT_EQ(steps, 15);
  EXPECT_EQ(d.ptFlyNow.x, 380);
  EXPECT_EQ(d.ptFlyNow.y, 310);
  EXPECT_EQ(d.nDie1, 4);
}

}  // namespace
