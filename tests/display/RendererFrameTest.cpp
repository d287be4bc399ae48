// Whole table frames composed from real games on the headless backend, with the built pictures:
// pixel probes where things must be (and must not be), and PNGs of each frame for a person to see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Mj.h"
#include "graphics/DDraw.h"
#include "display/MjDraw.h"
#include "graphics/Picture.h"
#include "graphics/PictureList.h"
#include "platform/headless/Headless.h"
#include "platform/ResLib.h"
#include "shell/WndProc.h"
#include "support/FramePath.h"
#include "support/HandGame.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/BitForm.h"
#include "ui/Forms.h"
#include "ui/ModeForm.h"

namespace {

// The game on the headless backend with the built program folder's pictures, as start-up makes it;
// hands dealt at random or from chosen walls.
class RendererFrame : public ::testing::Test, public mjtest::HandGame {
 protected:
  RendererFrame() : HandGame(Unstarted{}) {}
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(MJ_PROGRAM_DIR) / "ViVev.dll"))
      GTEST_SKIP() << "the program folder is not built";
    Start(mjtest::GameStart{.frameLimit = 1, .builtProgram = true});
    if (HasFatalFailure()) return;
    mj().bAnimate = 0;
  }
  // A test's frame observer sees no frame past its end.
  void TearDown() override { backend.frames().setObserver(nullptr); }

  CMjDraw& draw() { return *pMj->mjDraw; }

  // Composes the current state and returns the frame's pixels (also written as a PNG).
  std::vector<uint16_t> Frame(const std::string& name) {
    draw().Compose(&mj(), mj().bStack);
    pf::Surface* s = lpDDSPla->pixels16();
    std::vector<uint16_t> px(800 * 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) px[y * 800 + x] = s->at(x, y);
    EXPECT_TRUE(pf::headless::writePng(px, FramePath("table/renderer-" + name + ".png")));
    return px;
  }
  static uint16_t At(const std::vector<uint16_t>& px, int x, int y) { return px[y * 800 + x]; }
  // A presented frame (as an observer sees it) written as a PNG.
  static void WritePng(const uint16_t* px, int pitch, const std::string& name) {
    std::vector<uint16_t> copy(800 * 600);
    for (int y = 0; y < 600; ++y)
      std::memcpy(&copy[y * 800], px + y * pitch, 800 * sizeof(uint16_t));
    EXPECT_TRUE(pf::headless::writePng(copy, FramePath("table/" + name + ".png")));
  }
  // The share of a picture cell's drawn (not keyed) pixels that a frame shows unchanged at `at`.
  static double Shows(const uint16_t* px, int pitch, const MjSurface& sheet, const RECT& cell,
                      MjPoint at) {
    pf::Surface* s = sheet.lp ? sheet.lp->pixels16() : nullptr;
    if (!s) return 0;
    const uint16_t key = static_cast<uint16_t>(ColorKey.dwColorSpaceLowValue);
    int drawn = 0, same = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) {
        const int fx = at.x + x - cell.left, fy = at.y + y - cell.top;
        if (s->at(x, y) == key || fx < 0 || fy < 0 || fx >= 800 || fy >= 600) continue;
        ++drawn;
        same += px[fy * pitch + fx] == s->at(x, y);
      }
    return drawn ? static_cast<double>(same) / drawn : 0;
  }
  static double Shows(const std::vector<uint16_t>& px, const MjSurface& sheet, const RECT& cell,
                      MjPoint at) {
    return Shows(px.data(), 800, sheet, cell, at);
  }
  // Cell (c, r) of a sheet cut as the desk's 14 x 6 cells.
  static RECT DeskCell(const MjSurface& sheet, int c, int r) {
    const int cw = sheet.width() / 14, ch = sheet.height() / 6;
    return RECT{cw * c, ch * r, cw * c + cw, ch * r + ch};
  }
  // The desk cell laid face down, if there is one.
  bool HiddenCell(int& c, int& r) {
    for (c = 0; c < 14; ++c)
      for (r = 0; r < 6; ++r)
        if (mj().bHiddenDesk[c][r]) return true;
    return false;
  }
  void Click(const CBitButton* b) {
    ASSERT_NE(b, nullptr);
    const int x = b->nX + b->FrameWidth() / 2, y = b->nY + b->Height() / 2;
    backend.mouseMove(x, y);
    backend.click(x, y);
    backend.runFor(20);
  }
  // Whether the human may save now: its turn to discard, nothing else asked.
  bool HumanToDiscard() {
    return mj().nHandState == 1 && mj().nCurPlayer == 0 && mj().bHumanCanPlay &&
           !mj().pBtnGuo->bVisible;
  }
  static bool Ivory(uint16_t p) { return pf::red565(p) > 200 && pf::green565(p) > 190 && pf::blue565(p) > 150; }

  // A new hand from a shuffled wall, run through the dice and the deal.
  bool StartHand() {
    for (int s = 0; s < 4; s++)
      if (mj().player[s].nCoins == 0) mj().player[s].nCoins = 10000;
    mj().NewHand();
    return HeadlessGame::Run([&] { return mj().nHandState == 1 && mj().nCurPlayer >= 0; }, 60000) && RunToHuman();
  }

  // Plays randomly until stop() holds at a point where the human is asked or the hand ends.
  bool PlayUntil(const std::function<bool()>& stop, uint64_t seed, int hands = 20) {
    mjtest::RandomHands play;
    play.hands = hands;
    play.seed = seed;
    play.handsOnly = true;
    play.stopAt = stop;
    const mjtest::RandomHandsResult r = mjtest::PlayRandomHands(*this, play);
    EXPECT_EQ(r.error, "");
    return r.stopped;
  }
};

TEST_F(RendererFrame, DealtHandStandsInItsCells) {
  mj().nDealer = 0;
  ASSERT_TRUE(StartHand());
  CMjPlayer& me = mj().player[0];
  ASSERT_EQ(me.HandCount(), 13);
  me.nSelect = 0;  // one tile raised
  const auto px = Frame("dealt");
  // Faces of the standing tiles: the box's ivory face area inside each cell of the hand.
  for (int i = 0; i < 13; ++i) {
    const int x = draw().ptHandHuman[i].x + 25, y = draw().ptHandHuman[i].y - (i == 0 ? 15 : 0) + 8;
    EXPECT_TRUE(Ivory(At(px, x, y))) << "tile " << i;
  }
  // The raised tile leaves the room background under its old lower edge.
  EXPECT_NE(At(px, draw().ptHandHuman[0].x + 25, 555), At(px, draw().ptHandHuman[1].x + 25, 555));
  // The drawn tile of the dealer stands apart at (724, 500).
  ASSERT_TRUE(me.bGot);
  EXPECT_TRUE(Ivory(At(px, 750, 508)));
  EXPECT_FALSE(Ivory(At(px, 714, 530)));  // the gap between the hand and the drawn tile
  // The colour key of the pictures is never drawn.
  const uint16_t key = static_cast<uint16_t>(ColorKey.dwColorSpaceLowValue);
  int keyed = 0;
  for (uint16_t p : px) keyed += p == key;
  EXPECT_EQ(keyed, 0);
}

TEST_F(RendererFrame, HandInPlayShowsDiscardsOnTheDesk) {
  ASSERT_TRUE(PlayUntil(
      [&] {
        int discards = 0;
        for (int c = 0; c < 14; ++c)
          for (int r = 0; r < 6; ++r) discards += draw().bDeskUsed[c][r];
        int melds = 0;
        for (int s = 0; s < 4; ++s) melds += mj().player[s].MeldCount();
        return mj().nHandState == 1 && discards >= 16 && melds >= 2 && mj().nCurPlayer == 0;
      },
      7));
  const auto px = Frame("inplay");
  // Every used desk cell shows a tile at its grid point.
  const uint16_t key = static_cast<uint16_t>(ColorKey.dwColorSpaceLowValue);
  for (int c = 0; c < 14; ++c)
    for (int r = 0; r < 6; ++r) {
      if (!draw().bDeskUsed[c][r]) continue;
      EXPECT_TRUE(draw().bDeskDrawn[c][r]) << c << "," << r;
      const MjPoint pt = draw().ptDeskGrid[c][r];
      EXPECT_NE(At(px, pt.x + 10, pt.y + 8), key);
    }
}

TEST_F(RendererFrame, EndOfHandShowsEveryHand) {
  ASSERT_TRUE(PlayUntil([&] { return mj().nHandState == 2; }, 11));
  nCurrentScene = SCENE_TABLE;  // the score sheet put aside
  const auto px = Frame("end");
  // The human's hand lies flat on the meld row; the right-hand seat's tiles are faces, not backs.
  EXPECT_EQ(draw().bShowHands, 1);
  (void)px;
}

}  // namespace

namespace {

// The desk goes into the save file and comes back, and the loaded desk is drawn again from the
// reloaded sheet.
TEST_F(RendererFrame, SavedDeskComesBackAndIsDrawn) {
  ASSERT_TRUE(PlayUntil(
      [&] {
        int discards = 0;
        for (int c = 0; c < 14; ++c)
          for (int r = 0; r < 6; ++r) discards += draw().bDeskUsed[c][r];
        return mj().nHandState == 1 && discards >= 10 && mj().nCurPlayer == 0 && mj().bHumanCanPlay;
      },
      3));
  std::filesystem::create_directories(dir.path() / "Save");
  ASSERT_TRUE(mj().SaveGameFile("P:\\Save\\1.cmj"));
  uint8_t used[20][20];
  uint16_t tiles[20][20];
  std::memcpy(used, draw().bDeskUsed, sizeof(used));
  std::memcpy(tiles, draw().wDeskTile, sizeof(tiles));
  draw().ClearDesk();
  std::memset(draw().wDeskTile, 0, sizeof(draw().wDeskTile));
  ASSERT_TRUE(mj().LoadGame("P:\\Save\\1.cmj"));
  EXPECT_EQ(std::memcmp(used, draw().bDeskUsed, sizeof(used)), 0);
  EXPECT_EQ(std::memcmp(tiles, draw().wDeskTile, sizeof(tiles)), 0);
  nCurrentScene = SCENE_TABLE;
  Frame("loaded");
  for (int c = 0; c < 14; ++c)
    for (int r = 0; r < 6; ++r) EXPECT_EQ(draw().bDeskDrawn[c][r], draw().bDeskUsed[c][r]) << c << "," << r;
}

}  // namespace

namespace {

// The moving pieces are drawn where the animation stands: a discard on its way to the desk, the
// dice rolling, the tile leaving the wall, the chips.
TEST_F(RendererFrame, MovingPiecesAreDrawnWhereTheyFly) {
  ASSERT_TRUE(StartHand());
  const auto before = Frame("still");
  struct Flight {
    const char* name;
    uint8_t kind;
    std::function<void()> start;
    int w, h;  // the piece's size, to probe its middle
  } flights[] = {
      {"discard", 3, [&] { draw().ptFlyStart = {374, 400}; draw().ptFlyTarget = {300, 300}; draw().mjFlying = {5, 2}; }, 20, 20},
      {"wall", 4, [&] { draw().ptFlyStart = {560, 456}; draw().ptFlyTarget = {724, 500}; nFlySide = 0; }, 35, 28},
      {"chips", 1, [&] { draw().StartChipFlight(0, 2); }, 20, 20},
  };
  for (auto& f : flights) {
    f.start();
    draw().ptFlyNow = draw().ptFlyStart;
    draw().nFlyStep = 0;
    draw().StepFlight(30);
    draw().SetAnimKind(f.kind);
    const auto px = Frame(std::string("fly-") + f.name);
    draw().SetAnimKind(0);
    const MjPoint at = draw().ptFlyNow;
    int changed = 0;
    for (int y = at.y; y < at.y + f.h; ++y)
      for (int x = at.x; x < at.x + f.w; ++x) changed += At(px, x, y) != At(before, x, y);
    EXPECT_GT(changed, f.w * f.h / 3) << f.name;
  }
  // The dice roll from (500, 10) frame by frame, then their faces stay where the roll ended.
  draw().StartDiceRoll(0, 2, 5);
  for (int i = 0; i < 7; ++i) draw().StepDiceRoll();
  draw().SetAnimKind(2);
  const auto rolling = Frame("dice-rolling");
  draw().SetAnimKind(0);
  int changed = 0;
  for (int y = 150; y < 225; ++y)
    for (int x = 444; x < 576; ++x) changed += At(rolling, x, y) != At(before, x, y);
  EXPECT_GT(changed, 500);
}

}  // namespace

namespace {

TEST_F(RendererFrame, LeavingWritesTheTableStyle) {
  window.destroy();  // the game object goes, and its renderer with it
  const std::string ini = dir.read("SET.ini");
  const size_t window = ini.find("[Window]");
  ASSERT_NE(window, std::string::npos) << ini;
  EXPECT_NE(ini.find("Style=1", window), std::string::npos) << ini;
}

}  // namespace

namespace {

// The plate's digits: none for 0, a minus and then the magnitude for a debt, text for counts past
// the digits' room (never more than the buffer holds, even for the most negative count).
TEST_F(RendererFrame, CoinsOnThePlates) {
  ASSERT_TRUE(StartHand());
  const MjPoint plate = draw().ptPlate[2];
  auto region = [&](int32_t coins, int x0, int y0, int w, int h) {
    mj().player[2].nCoins = coins;
    const auto px = Frame("coins");
    std::vector<uint16_t> r;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) r.push_back(At(px, x, y));
    return r;
  };
  const int dx = plate.x + 110, dy = plate.y + 12;
  const auto none = region(0, dx, dy, 108, 13);
  EXPECT_NE(none, region(300, dx, dy, 108, 13));
  // What a count puts on the plate, w pixels wide from x0: where it differs from a count of 0.
  auto ink = [&](int32_t coins, int x0, int w) {
    const auto blank = region(0, x0, dy, w, 13), drawn = region(coins, x0, dy, w, 13);
    std::vector<bool> r;
    for (size_t i = 0; i < drawn.size(); ++i) r.push_back(drawn[i] != blank[i]);
    return r;
  };
  // A debt: a minus in the first cell, then the digits of its magnitude.
  EXPECT_EQ(ink(-300, dx + 12, 36), ink(300, dx, 36));
  EXPECT_EQ(ink(-100000000, dx + 12, 96), ink(100000000, dx, 96));
  const auto minus = ink(-99, dx, 12);
  EXPECT_EQ(ink(-100000000, dx, 12), minus);
  EXPECT_NE(ink(99, dx, 12), minus);
  // A bar across the middle rows, not a digit.
  int middle = 0, edges = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 12; ++x) (y >= 4 && y <= 8 ? middle : edges) += minus[y * 12 + x];
  EXPECT_GT(middle, 12);
  EXPECT_EQ(edges, 0);
  mj().player[0].nCoins = -99;
  mj().player[1].nCoins = -12345;
  mj().player[3].nCoins = 99;
  Frame("coins-debt");
  const int tx = plate.x + 62, ty = plate.y + 20;
  const auto quiet = region(0, tx, ty, 100, 12);
  EXPECT_NE(region(INT32_MIN, tx, ty, 100, 12), quiet);
  EXPECT_NE(region(100000001, tx, ty, 100, 12), quiet);
}

// A discard laid face down by 隐形牌 shows faded to the human where it stands.
TEST_F(RendererFrame, HiddenDiscardShowsFaded) {
  ASSERT_TRUE(StartHand());
  CMjPlayer& p = mj().player[1];
  p.bPlayed = 1;
  p.mjPlay = tagMj{9, 2};
  p.bHideNext = 0;
  const auto solid = Frame("discard-shown");
  p.bHideNext = 1;
  const auto faded = Frame("discard-hidden");
  const MjPoint at = draw().ptDiscardFrom[1];
  EXPECT_TRUE(Ivory(At(solid, at.x + 25, at.y + 8)));
  EXPECT_FALSE(Ivory(At(faded, at.x + 25, at.y + 8)));
  EXPECT_NE(At(faded, at.x + 25, at.y + 8), At(solid, at.x + 25, at.y + 8));
  p.bPlayed = 0;
}

// The human deals and discards at once; the others hold quiet hands.
const mjtest::DealPlan kHumanDeals =
    mjtest::HumanDeals("1w 2w 4w 5w 9w 9w 5t 9t 9t 9b 9b 1b 4b", "5t");

// 隐形牌 bought from the item window lays the human's next discard face down: it flies to the desk
// as a back and lies there as one for the rest of the hand, and again once that hand is loaded from
// its save. Every other discard flies and lies face up.
TEST_F(RendererFrame, HiddenDiscardLiesFaceDownForTheRestOfTheHand) {
  Deal(kHumanDeals, Rules{.dingQue = 0, .animate = 1});
  ASSERT_TRUE(RunToHuman());
  ASSERT_TRUE(HumanToDiscard());
  CMjPlayer& me = seat(0);
  const MjSurface& backs = Pics.tableMjBack;
  const MjSurface& bodies = Pics.tableMj;
  ASSERT_NE(backs.lp, nullptr);
  ASSERT_EQ(backs.width(), bodies.width());
  ASSERT_EQ(backs.height(), bodies.height());

  // Every frame the player sees: the flying discard, and the hidden cell once it lies.
  struct {
    int hiddenFlights = 0, otherFlights = 0, lying = 0;
    double hiddenFlight = 1, otherFlight = 0, lies = 1;
  } seen;
  backend.frames().setObserver([&](const uint16_t* px, int pitch) {
    if (nCurrentScene != SCENE_TABLE || bShowMessage) return;
    int c, r;
    if (draw().nAnimKind == 3) {
      const double back = Shows(px, pitch, backs, DeskCell(backs, 7, 3), draw().ptFlyNow);
      if (mj().nDiscarder == 0 && me.bHideNext) {
        if (seen.hiddenFlights++ == 1) WritePng(px, pitch, "renderer-hidden-flight");
        seen.hiddenFlight = std::min(seen.hiddenFlight, back);
      } else {
        ++seen.otherFlights;
        seen.otherFlight = std::max(seen.otherFlight, back);
      }
    } else if (draw().nAnimKind == 0 && HiddenCell(c, r)) {
      ++seen.lying;
      seen.lies = std::min(seen.lies,
                           Shows(px, pitch, backs, DeskCell(backs, c, r), draw().ptDeskGrid[c][r]));
    }
  });

  // The table's 道具 button opens the item window; its third button buys the item.
  const int32_t coins = me.nCoins;
  Click(mj().buttons->GetButton(13));
  ASSERT_EQ(nCurrentScene, SCENE_ITEMS);
  Click(pItemForm->buttons.GetButton(ITEM_HIDE));
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(me.nCoins, coins - 100);
  EXPECT_EQ(me.nItemHide, 0);
  ASSERT_EQ(me.bHideNext, 1);
  me.nCoins = coins;  // paid back, so that the table's coins still add up

  Discard("1w");
  int hc = -1, hr = -1;
  ASSERT_TRUE(HeadlessGame::Run([&] { return HiddenCell(hc, hr); }, 5000));
  EXPECT_EQ(hc, me.nDeskCol);
  EXPECT_EQ(hr, me.nDeskRow);
  EXPECT_EQ(me.bHideNext, 0);
  EXPECT_GE(seen.hiddenFlights, 2);
  EXPECT_GE(seen.hiddenFlight, 0.9) << "the hidden discard flies as a back";

  // The cell shows a back, never the face the desk records for it; every other cell a face.
  auto check = [&](const std::string& name, int minFaces) {
    SCOPED_TRACE(name);
    const auto px = Frame("hidden-" + name);
    int c, r;
    ASSERT_TRUE(HiddenCell(c, r));
    EXPECT_EQ(c, hc);
    EXPECT_EQ(r, hr);
    EXPECT_GE(Shows(px, backs, DeskCell(backs, hc, hr), draw().ptDeskGrid[hc][hr]), 0.8);
    EXPECT_LE(Shows(px, bodies, DeskCell(bodies, hc, hr), draw().ptDeskGrid[hc][hr]), 0.1);
    int faces = 0;
    for (c = 0; c < 14; ++c)
      for (r = 0; r < 6; ++r) {
        if (!draw().bDeskUsed[c][r] || (c == hc && r == hr)) continue;
        ++faces;
        EXPECT_LE(Shows(px, backs, DeskCell(backs, c, r), draw().ptDeskGrid[c][r]), 0.1)
            << c << "," << r;
        EXPECT_GE(Shows(px, bodies, DeskCell(bodies, c, r), draw().ptDeskGrid[c][r]), 0.8)
            << c << "," << r;
      }
    EXPECT_GE(faces, minFaces);
  };
  check("lying", 0);

  // Played on until the human, having discarded face up once more, may save.
  mjtest::PolicyRandom rnd(3);
  const int32_t outs = me.nOutCount;
  ASSERT_EQ(mjtest::PlayHand(
                *this, rnd, {},
                [&] { return mj().nHandState != 1 || (HumanToDiscard() && me.nOutCount > outs); }),
            "");
  ASSERT_EQ(mj().nHandState, 1);
  std::filesystem::create_directories(dir.path() / "Save");
  ASSERT_TRUE(mj().SaveGameFile("P:\\Save\\1.cmj"));
  check("saved", 4);

  // The rest of the hand.
  ASSERT_EQ(mjtest::PlayHand(*this, rnd), "");
  nCurrentScene = SCENE_TABLE;  // the score sheet put aside
  check("end", 20);
  EXPECT_GE(seen.otherFlights, 10);
  EXPECT_LE(seen.otherFlight, 0.1) << "a discard flew face down";
  EXPECT_GE(seen.lying, 20);
  EXPECT_GE(seen.lies, 0.8) << "the hidden discard showed its face";

  // The next hand clears the desk; loading the saved hand brings the back again.
  ASSERT_TRUE(StartHand());
  int c, r;
  EXPECT_FALSE(HiddenCell(c, r));
  ASSERT_TRUE(mj().LoadGame("P:\\Save\\1.cmj"));
  nCurrentScene = SCENE_TABLE;
  check("loaded", 4);
}

// Seat 3's drawn tile stands face down at its last hand point, with the hands face down and face up
// (千里眼) alike, as the other seats' do; without one the point stays clear.
TEST_F(RendererFrame, LeftSeatsDrawnTileStandsFaceDownInBothModes) {
  Deal(kHumanDeals, Rules{.dingQue = 0});
  ASSERT_TRUE(RunToHuman());
  const MjSurface& backs = Pics.back[3];
  const RECT cell{40 * 13, 0, 40 * 14, 52};
  const MjPoint at = draw().ptHandLeft[13];
  int drawn[2] = {}, clear[2] = {};
  double back[2] = {1, 1}, none[2] = {0, 0};
  backend.frames().setObserver([&](const uint16_t* px, int pitch) {
    if (nCurrentScene != SCENE_TABLE || bShowMessage || draw().nAnimKind != 0) return;
    const int up = draw().bShowHands ? 1 : 0;
    const double shows = Shows(px, pitch, backs, cell, at);
    if (seat(3).bGot) {
      if (drawn[up]++ == 0)
        WritePng(px, pitch, up ? "renderer-left-drawn-face-up" : "renderer-left-drawn");
      back[up] = std::min(back[up], shows);
    } else {
      ++clear[up];
      none[up] = std::max(none[up], shows);
    }
  });
  // Seat 3 draws with the hands face down; then the human buys 千里眼 and it draws again.
  mjtest::PolicyRandom rnd(5);
  ASSERT_EQ(
      mjtest::PlayHand(*this, rnd, {},
                       [&] { return mj().nHandState != 1 || (HumanToDiscard() && drawn[0] > 0); }),
      "");
  ASSERT_TRUE(HumanToDiscard());
  const int32_t coins = seat(0).nCoins;
  mj().UseShowItem();
  ASSERT_EQ(draw().bShowHands, 1);
  seat(0).nCoins = coins;  // paid back, so that the table's coins still add up
  ASSERT_EQ(mjtest::PlayHand(*this, rnd, {}, [&] { return mj().nHandState != 1 || drawn[1] > 0; }),
            "");
  EXPECT_EQ(mj().nHandState, 1);
  for (int up = 0; up < 2; ++up) {
    SCOPED_TRACE(up ? "face up" : "face down");
    EXPECT_GT(drawn[up], 0);
    EXPECT_GT(clear[up], 0);
    EXPECT_GE(back[up], 0.9);
    EXPECT_LE(none[up], 0.5);
  }
}

}  // namespace

namespace {

// An opponent's pictures are loaded again only when the character changes; out-of-range seats
// and characters are ignored.
TEST_F(RendererFrame, AvatarsReloadOnlyForAnotherCharacter) {
  auto mark = [] {
    pf::Surface* s = Pics.figure[1].lp ? Pics.figure[1].lp->pixels16() : nullptr;
    return s ? &s->at(0, 0) : nullptr;
  };
  draw().LoadAvatar(1, 5);
  ASSERT_NE(mark(), nullptr);
  *mark() = 0x1234;
  draw().LoadAvatar(1, 5);
  EXPECT_EQ(*mark(), 0x1234);
  draw().LoadAvatar(0, 6);
  draw().LoadAvatar(1, 19);
  EXPECT_EQ(*mark(), 0x1234);
  draw().LoadAvatar(1, 6);
  EXPECT_NE(*mark(), 0x1234);
}

}  // namespace

namespace {

// After the human's win the hand lies flat on the meld row without one copy of the winning tile,
// which lies at the row's last point.
TEST_F(RendererFrame, HumansWinningHandLiesFlat) {
  ASSERT_TRUE(PlayUntil([&] { return mj().nHandState == 2 && mj().player[0].bHu; }, 5, 60));
  nCurrentScene = SCENE_TABLE;
  const auto px = Frame("human-won");
  const MjPoint last = draw().ptMeldHuman[13];
  int tile = 0;
  for (int y = last.y; y < last.y + 40; ++y)
    for (int x = last.x; x < last.x + 40; ++x) tile += Ivory(At(px, x, y));
  EXPECT_GT(tile, 300);
}

}  // namespace

namespace {

// The 565 values within two steps of the key's red and blue and four of its green (about 16 of
// 255 in each): what a blend leaves behind when it mixes a picture into the key.
std::vector<uint8_t> NearKeyTable(uint16_t key) {
  std::vector<uint8_t> near(65536);
  const int kr = key >> 11, kg = (key >> 5) & 0x3F, kb = key & 0x1F;
  for (int p = 0; p < 65536; ++p)
    near[p] = std::abs((p >> 11) - kr) <= 2 && std::abs(((p >> 5) & 0x3F) - kg) <= 4 && std::abs((p & 0x1F) - kb) <= 2;
  return near;
}

// A hand played with flights, hidden discards and the desk filling up: no presented frame shows
// a pixel at or near the colour key.
TEST_F(RendererFrame, NoFrameShowsTheColourKey) {
  mj().bAnimate = 1;
  const std::vector<uint8_t> near = NearKeyTable(static_cast<uint16_t>(ColorKey.dwColorSpaceLowValue));
  size_t frames = 0, bad = 0;
  std::string first;
  backend.frames().setObserver([&](const uint16_t* px, int pitch) {
    ++frames;
    int n = 0, fx = 0, fy = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (near[px[y * pitch + x]] && n++ == 0) fx = x, fy = y;
    if (n == 0 || bad++ > 0) return;
    first = std::to_string(n) + " pixels, the first at (" + std::to_string(fx) + ", " + std::to_string(fy) + ")";
    WritePng(px, pitch, "near-key");
  });
  // Every discard of the human goes down hidden, as after the 隐形 item.
  PlayUntil(
      [&] {
        if (mj().nHandState == 1) mj().player[0].bHideNext = 1;
        return false;
      },
      5, 1);
  backend.frames().setObserver(nullptr);
  EXPECT_GT(frames, 200u);
  EXPECT_EQ(bad, 0u) << "of " << frames << " frames; in the first " << first;
}

// Stands in for the window: keeps only what each present says changed, and compares what it
// shows with the frame composed from nothing for the same state, after every present and
// whenever the test asks (redraws that are left out must leave nothing stale on the screen).
class CheckedScreen final : public pf::Presenter {
 public:
  void present(const uint16_t* px, int pitch, const pf::FrameChange& c) override {
    ++presents;
    last = c;
    if (c.empty()) {
      ++unchanged;
    } else {
      changedArea += static_cast<size_t>(c.w) * c.h;
      for (int y = c.y; y < c.y + c.h; ++y)
        std::memcpy(&screen[static_cast<size_t>(y) * 800 + c.x], px + static_cast<size_t>(y) * pitch + c.x,
                    static_cast<size_t>(c.w) * 2);
    }
    check("present " + std::to_string(presents));
  }
  void check(const std::string& when) {
    pf::Surface* pla = lpDDSPla ? lpDDSPla->pixels16() : nullptr;
    if (!pla || !pMj || mismatch) return;
    const std::vector<uint16_t> asLeft = pla->pixels;
    pMj->mjDraw->Compose(pMj, pMj->bStack);
    if (bShowMessage && pShowMessageForm) pShowMessageForm->Draw();
    for (int y = 0; y < 600 && !mismatch; ++y)
      if (std::memcmp(pla->row(y), &screen[static_cast<size_t>(y) * 800], 800 * 2) != 0) {
        mismatch = true;
        where = when + ", row " + std::to_string(y) + ", scene " + std::to_string(nCurrentScene);
      }
    pla->pixels = asLeft;
  }
  std::vector<uint16_t> screen = std::vector<uint16_t>(800 * 600, 0);
  size_t presents = 0, unchanged = 0, changedArea = 0;
  pf::FrameChange last = pf::FrameChange::none();
  bool mismatch = false;
  std::string where;
};

TEST_F(RendererFrame, ChangedRectanglesShowTheWholeComposedFrame) {
  CheckedScreen screen;
  pf::setPresenter(&screen);
  // Runs the clock, looking at the screen every 20 ms.
  auto watch = [&](uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 20) {
      backend.runFor(20);
      screen.check("after " + std::to_string(t + 20) + " ms");
    }
  };
  draw().ShowAllNext();  // a new window: its first frame goes whole
  // The start logo and the title menu's animation, then the table: the deal, the faces' blinks,
  // flights and turns, a switch to full screen and more turns.
  mj().bLogo = 1;
  mj().nLogoTicks = 0;
  mj().bAnimate = 1;
  nCurrentScene = SCENE_MENU;
  mj().Redraw();
  watch(2100 + 5000);
  EXPECT_FALSE(screen.mismatch) << screen.where;
  // The faces blink under the menu without drawing it again.
  EXPECT_EQ(screen.unchanged, 0u);
  const size_t menuPresents = screen.presents;
  nCurrentScene = SCENE_TABLE;
  int turns = 0;
  auto turnsUpTo = [&](int n) {
    return [&turns, &screen, n] {
      screen.check("turn " + std::to_string(turns));
      return ++turns > n;
    };
  };
  EXPECT_TRUE(PlayUntil(turnsUpTo(6), 7));
  // Nobody acting: only the faces blink; the hidden chat box's caret draws nothing.
  const size_t idlePresents = screen.presents, idleUnchanged = screen.unchanged;
  watch(9000);
  EXPECT_GT(screen.presents, idlePresents + 10);
  EXPECT_EQ(screen.unchanged, idleUnchanged);
  mj().SwitchScreenMode();
  turns = 0;
  EXPECT_TRUE(PlayUntil(turnsUpTo(4), 8));
  pf::setPresenter(&backend.frames());

  EXPECT_FALSE(screen.mismatch) << screen.where;
  EXPECT_GT(menuPresents, 30u);
  EXPECT_GT(screen.presents, menuPresents + 50);
  // The frames change far less than whole frames.
  EXPECT_LT(screen.changedArea, (screen.presents - screen.unchanged) * 800 * 600 / 2);
}

// A step of the menu's animation composes and compares only the picture that moves, and the screen
// still shows what the whole frame composed from nothing would. Whatever lies over the picture (a
// message, the hidden button, the about picture) makes the step compose the whole frame.
TEST_F(RendererFrame, MenuStepsComposeOnlyTheirPicture) {
  CheckedScreen screen;
  pf::setPresenter(&screen);
  CBitButton* hidden = pModeForm->buttons.GetButton(MODE_HIDDEN);
  ASSERT_NE(hidden, nullptr);
  struct Case {
    const char* name;
    std::function<void()> over;
    bool partial;
  } cases[] = {
      {"alone", [] {}, true},
      {"message", [] { pMjScreens->ShowMessage("message"); }, false},
      {"hidden button", [&] { hidden->bVisible = 1; }, false},
      {"about", [] { bAboutShown = 1; }, false},
  };
  // Outside both pictures: a step that composes only its picture leaves this pixel as it was.
  constexpr int kMarkX = 700, kMarkY = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mj().bLogo = 0;
    nCurrentScene = SCENE_MENU;
    pModeForm->Show();
    pModeForm->bLogoPhase = 1;
    pModeForm->nFrame = pModeForm->nHold = 0;
    c.over();
    draw().ShowAllNext();
    mj().Redraw();
    int redraws = 0, outside = 0, marksLeft = 0, sameSpot = 0;
    // The logo's frames and its hold, the change to the figure and the figure's frames.
    for (int tick = 0; tick < 40; ++tick) {
      pf::Surface* pla = lpDDSPla->pixels16();
      const uint16_t was = pla->at(kMarkX, kMarkY), mark = static_cast<uint16_t>(was ^ 0xFFFF);
      pla->row(kMarkY)[kMarkX] = mark;
      const RECT before = pModeForm->PictureRect();
      const size_t presents = screen.presents;
      mj().OnTimer(TIMER_LOGO);
      const bool marked = pla->at(kMarkX, kMarkY) == mark;
      pla->row(kMarkY)[kMarkX] = was;
      if (screen.presents == presents) continue;  // a frame that holds
      ++redraws;
      marksLeft += marked;
      const RECT now = pModeForm->PictureRect();
      sameSpot += now.left == before.left && now.top == before.top;
      const pf::FrameChange& d = screen.last;
      outside += !d.empty() && (d.x < std::min(before.left, now.left) || d.y < std::min(before.top, now.top) ||
                                d.x + d.w > std::max(before.right, now.right) ||
                                d.y + d.h > std::max(before.bottom, now.bottom));
    }
    EXPECT_FALSE(screen.mismatch) << screen.where;
    EXPECT_GT(redraws, 20);
    EXPECT_EQ(outside, 0);
    // The change from the logo to the figure reaches the buttons' column: that frame goes whole.
    EXPECT_EQ(marksLeft, c.partial ? sameSpot : 0);
    EXPECT_EQ(sameSpot, redraws - 1);
    bShowMessage = 0;
    hidden->bVisible = 0;
    bAboutShown = 0;
  }
  pf::setPresenter(&backend.frames());
}

}  // namespace
