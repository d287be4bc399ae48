// The display set-up through the game object with the built pictures: every desktop format, the
// switch between full screen and a window with its rebuild, failures, lost screens, the effects.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "core/Mj.h"
#include "display/MjDraw.h"
#include "graphics/PictureList.h"
#include "platform/MessageQueue.h"
#include "platform/Profile.h"
#include "shell/WndProc.h"
#include "support/FramePath.h"
#include "support/HeadlessGame.h"
#include "support/ResLibFile.h"
#include "ui/BitForm.h"
#include "ui/ShowMessageForm.h"

namespace {

using namespace displaytest;

class Setup : public ::testing::Test, public mjtest::HeadlessGame {
 protected:
  void Start(const pf::DDPIXELFORMAT& desktop, bool fullScreen = false) {
    pf::setDesktopFormat(desktop);
    bFullScreen = fullScreen;
    HeadlessGame::Start(mjtest::GameStart{.keepPixels = true, .skipLogo = false});
    if (ready()) {
      mj().bLogo = 0;
      nCurrentScene = SCENE_TABLE;  // the table, where F2 switches
    }
  }
  void TearDown() override {
    CMj* mj = pMj;
    pMj = nullptr;
    delete mj;
    hMainWnd = nullptr;
    pf::setDesktopFormat(pf::formatRgb32());
    pf::displayFaults() = pf::DisplayFaults{};
  }
  CMjDraw& draw() { return *pMj->mjDraw; }
  bool ready() { return pMj && pMj->IsReady(); }
};

TEST_F(Setup, AWindowOnEachDesktopLoadsEveryPictureAndShowsTheFrame) {
  struct Case {
    pf::DDPIXELFORMAT desktop;
    uint8_t code;
  };
  for (Case c : {Case{pf::formatRgb565(), 1}, Case{pf::formatRgb555(), 2}, Case{pf::formatRgb24(), 4},
                 Case{pf::formatRgb32(), 5}, Case{pf::formatPalette8(), 0}}) {
    Setup::TearDown();
    std::filesystem::remove(dir.path() / "ErrLog.txt");
    Start(c.desktop);
    ASSERT_TRUE(ready()) << dir.read("ErrLog.txt");
    EXPECT_EQ(ScreenColorCode, c.code);
    EXPECT_EQ(lpDDSSame == nullptr, c.code == 1);
    EXPECT_EQ(draw().bWindowed, 1);
    EXPECT_EQ(dir.read("ErrLog.txt"), c.code == 0 ? "未知的颜色格式.\r\n" : "");
    // The key is the first picture's top-left pixel; pictures are keyed, the room is not.
    ASSERT_NE(Pics.mj.lp, nullptr);
    EXPECT_EQ(ColorKey.dwColorSpaceLowValue, Pics.mj.lp->pixels16()->at(0, 0));
    for (const MjSurface* s : {&Pics.peng, &Pics.chip, &Pics.table, &Pics.tableMj, &Pics.laidOwn[14],
                               &Pics.laidTop[5], &Pics.wall[3], &Pics.discardFig[1][0], &Pics.plate[4]}) {
      ASSERT_NE(s->lp, nullptr);
      EXPECT_TRUE(s->lp->hasColorKey());
      EXPECT_EQ(s->width(), s->lp->width());
    }
    ASSERT_NE(Pics.room.lp, nullptr);
    EXPECT_FALSE(Pics.room.lp->hasColorKey());
    ASSERT_NE(Pics.logo.lp, nullptr);
    EXPECT_NE(Pics.laidPng[14][1].get(), nullptr);

    // A frame reaches the presenter as the desktop shows it (565 through the tables is exact).
    lpDDSPla->pixels16()->at(5, 5) = 0x07E0;
    lpDDSPla->pixels16()->at(6, 5) = 0xFFFF;
    size_t before = backend.frames().count();
    EXPECT_EQ(draw().Present(), DD_OK);
    ASSERT_EQ(backend.frames().count(), before + 1);
    const auto& px = backend.frames().last()->pixels;
    uint16_t green = px[5 * 800 + 5], white = px[5 * 800 + 6];
    if (c.code == 2) {
      EXPECT_EQ(green, 0x07C0);  // green loses its lowest bit on a 555 desktop
    } else if (c.code == 0) {
      EXPECT_EQ(white, pf::rgbTo565(224, 224, 192));  // the 3-3-2 palette's white
    } else {
      EXPECT_EQ(green, 0x07E0);
      EXPECT_EQ(white, 0xFFFF);
    }
  }
}

TEST_F(Setup, SwitchingTwiceRebuildsEveryPictureAsLastLoaded) {
  Start(pf::formatRgb32());
  ASSERT_TRUE(ready());
  int count = PictureCount();
  DDCOLORKEY key = ColorKey;
  ReloadJpegSurface("Graphic\\newstyle\\room3.jpg", &Pics.room.lp, &Pics.room.rc);
  ASSERT_NE(Pics.room.lp, nullptr);

  backend.keyDown(pf::VK_F2);
  backend.runFor(10);
  EXPECT_EQ(bFullScreen, 1);
  EXPECT_TRUE(backend.fullScreen());
  EXPECT_EQ(draw().bWindowed, 0);
  EXPECT_EQ(lpDDSSame, nullptr);
  EXPECT_TRUE(lpDDSPla->is565());
  EXPECT_EQ(PictureCount(), count);
  EXPECT_EQ(ColorKey.dwColorSpaceLowValue, key.dwColorSpaceLowValue);
  for (int i = 0; i < PictureCount(); ++i) {
    ASSERT_NE(*PictureAt(i)->var, nullptr) << PictureAt(i)->path;
    EXPECT_TRUE((*PictureAt(i)->var)->alive());
  }
  EXPECT_TRUE(Pics.tableMj.lp->hasColorKey());
  ASSERT_NE(FindPicture(&Pics.tableMjBack.lp),
            nullptr);  // the desk's backs come back with the rest
  EXPECT_TRUE(Pics.tableMjBack.lp->hasColorKey());

  backend.keyDown(pf::VK_F2);
  backend.runFor(10);
  EXPECT_EQ(bFullScreen, 0);
  EXPECT_FALSE(backend.fullScreen());
  EXPECT_EQ(ScreenColorCode, 5);
  EXPECT_NE(lpDDSSame, nullptr);  // a 32-bit desktop converts from the first frame on
  EXPECT_EQ(FindPicture(&Pics.room.lp)->path, "Graphic\\newstyle\\room3.jpg");
  EXPECT_EQ(window.style(), pf::WindowStyle::Captioned);
  EXPECT_EQ(window.x(), 112);
  EXPECT_EQ(window.y(), 84);
  EXPECT_FALSE(window.destroyed());
  EXPECT_EQ(dir.read("ErrLog.txt"), "");
}

// F2 when the other mode cannot be had: the window system refuses the change, or a step of the
// new display fails. The mode that worked is built again with every picture, the player is told
// on the game's own message, the log says why in one line, and play goes on; the settings keep
// that mode.
struct RefusedSwitch {
  const char* name;
  bool fromFullScreen;
  void (*refuse)(pf::headless::Backend& backend);
  const char* logLine;
  int x, y;  // where the window stands again: centred on the screen its mode leaves it
};
void PrintTo(const RefusedSwitch& c, std::ostream* os) { *os << c.name; }

class SwitchRefused : public Setup, public ::testing::WithParamInterface<RefusedSwitch> {};

TEST_P(SwitchRefused, BuildsTheModeThatWorkedAgainAndPlayGoesOn) {
  const RefusedSwitch& c = GetParam();
  Start(pf::formatRgb32(), c.fromFullScreen);
  ASSERT_TRUE(ready());
  c.refuse(backend);
  const size_t frames = backend.frames().count();

  backend.keyDown(pf::VK_F2);
  backend.runFor(50);
  EXPECT_FALSE(window.destroyed());
  ASSERT_TRUE(ready());
  EXPECT_FALSE(AppTerminateAsked());
  EXPECT_EQ(bFullScreen, c.fromFullScreen);
  EXPECT_EQ(backend.fullScreen(), c.fromFullScreen);
  EXPECT_EQ(draw().bWindowed, !c.fromFullScreen);
  // Shaped for that mode again: borderless over the screen, or captioned; centred on the desktop.
  EXPECT_EQ(window.style(),
            c.fromFullScreen ? pf::WindowStyle::Borderless : pf::WindowStyle::Captioned);
  EXPECT_EQ(window.x(), c.x);
  EXPECT_EQ(window.y(), c.y);
  for (int i = 0; i < PictureCount(); ++i) {
    ASSERT_NE(*PictureAt(i)->var, nullptr) << PictureAt(i)->path;
    EXPECT_TRUE((*PictureAt(i)->var)->alive());
  }
  EXPECT_EQ(bShowMessage, 1);
  EXPECT_EQ(pShowMessageForm->strText, "显示模式无法切换，游戏将以原来的模式继续。");
  ASSERT_GT(backend.frames().count(), frames);
  EXPECT_TRUE(pf::headless::writePng(
      backend.frames().last()->pixels,
      FramePath(std::string("screens/mode-not-changed-") + c.name + ".png")));
  EXPECT_EQ(dir.read("ErrLog.txt"), c.logLine);

  // The next F2 finds the window system willing again.
  backend.setRefusing(false);
  backend.keyDown(pf::VK_F2);
  backend.runFor(50);
  EXPECT_EQ(bFullScreen, !c.fromFullScreen);
  EXPECT_EQ(backend.fullScreen(), !c.fromFullScreen);
  backend.keyDown(pf::VK_F2);
  backend.runFor(50);
  pf::postMessage(&window, pf::WM_CLOSE);  // the window's close box
  backend.runFor(50);
  ASSERT_TRUE(window.destroyed());
  EXPECT_EQ(pf::Profile::getInt("P:\\SET.ini", "Window", "FullScreen", 7),
            c.fromFullScreen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchRefused,
    ::testing::Values(
        RefusedSwitch{"FullScreenRefusedByTheWindowSystem", false,
                      [](pf::headless::Backend& b) { b.setRefusing(true); },
                      "初始化操作不成功. The window system refused: the test display refuses\r\n",
                      112, 84},
        RefusedSwitch{
            "LeavingFullScreenRefusedByTheWindowSystem", true,
            [](pf::headless::Backend& b) { b.setRefusing(true); },
            "SetCooperativeLevel failed. The window system refused: the test display refuses\r\n",
            0, 0},
        RefusedSwitch{"FullScreenWithoutAPrimary", false,
                      [](pf::headless::Backend&) { pf::displayFaults().failSurfaceAfter = 0; },
                      "lpDD->CreateSurface(&ddsd, &lpDDSPrimary, NULL) failed.\r\n", 112, 84},
        RefusedSwitch{"AWindowWithoutItsFrame", true,
                      [](pf::headless::Backend&) { pf::displayFaults().failSurfaceAfter = 2; },
                      "lpDD->CreateSurface(&ddsd, &lpDDSPla, NULL) != DD_OK\r\n", 112, 84}),
    [](const auto& info) { return std::string(info.param.name); });

// When the mode that worked cannot be built again either, the program ends in order: the
// settings keep that mode, and start-up's end tells the player.
TEST_F(Setup, WhenNeitherModeCanBeBuiltTheGameEndsInOrder) {
  Start(pf::formatRgb32());
  ASSERT_TRUE(ready());
  pf::displayFaults().failDisplayMode = 1;   // full screen fails
  pf::displayFaults().failSurfaceAfter = 0;  // and so does the window's primary
  backend.keyDown(pf::VK_F2);
  backend.runFor(50);
  EXPECT_EQ(dir.read("ErrLog.txt"),
            "初始化操作不成功.\r\nlpDD->CreateSurface( &ddsd, &lpDDSPrimary, NULL )\r\n");
  EXPECT_TRUE(NoDisplayLeft());
  EXPECT_TRUE(window.destroyed());
  EXPECT_EQ(pf::Profile::getInt("P:\\SET.ini", "Window", "FullScreen", 7), 0);
  EXPECT_EQ(lpDDSPla, nullptr);
  EXPECT_EQ(lpDD, nullptr);
  ClearTerminate();
}

// A picture cut short after its header: start-up reads only the header, and the first discard
// shows its tile through it. The program ends in order, naming the picture, with the settings
// written.
TEST_F(Setup, APictureDamagedPastItsHeaderEndsTheGameWhenFirstShown) {
  const std::string tiles = dir.read("Graphic/mj.bmp");
  ASSERT_GT(tiles.size(), 1000u);
  dir.write("Graphic/mj.bmp", tiles.substr(0, tiles.size() / 2));
  pf::setDesktopFormat(pf::formatRgb32());
  bFullScreen = 0;
  dir.write("SET.ini", "[Rull]\r\nDingQue=0\r\n");  // nobody waits for the human's void suit
  ClearPictureFailure();
  HeadlessGame::Start(mjtest::GameStart{.builtProgram = true});
  ASSERT_TRUE(ready());
  EXPECT_EQ(FirstPictureFailure().path, "");
  for (CMjPlayer& p : mj().player) p.nCoins = 10000;
  mj().nDealer = 1;  // a computer discards first
  mj().NewHand();
  EXPECT_TRUE(backend.runUntil([&] { return window.destroyed(); }, 120000));
  EXPECT_EQ(pMj, nullptr);
  EXPECT_EQ(FirstPictureFailure().path, "Graphic\\mj.bmp");
  EXPECT_TRUE(FirstPictureFailure().damaged);
  EXPECT_EQ(dir.read("ErrLog.txt"), "Graphic\\mj.bmp\r\n");
  EXPECT_EQ(pf::Profile::getInt("P:\\SET.ini", "Window", "FullScreen", 7), 0);
  ClearPictureFailure();
}

// F2 on the table while the resource library has gone bad since start: damaged, removed, or with
// an entry that passes the checksum but does not decode. The pictures of the other mode cannot
// all be had: the program ends in order, blaming the library, and the settings keep the mode that
// worked, whichever way the switch went.
struct LibraryCase {
  const char* name;
  bool fromFullScreen;
  std::string (*spoil)(const std::string& lib);  // the library's new bytes; empty: removed
  bool damaged;
};
void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.name; }

class SwitchWithBadLibrary : public Setup, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(SwitchWithBadLibrary, EndsInOrderNamingTheLibraryAndKeepsTheModeThatWorked) {
  const LibraryCase& c = GetParam();
  pf::setDesktopFormat(pf::formatRgb32());
  bFullScreen = c.fromFullScreen;
  ClearPictureFailure();
  HeadlessGame::Start(mjtest::GameStart{.keepPixels = true, .builtProgram = true});
  ASSERT_TRUE(ready());
  ASSERT_EQ(draw().bWindowed, c.fromFullScreen ? 0 : 1);
  const std::string lib = c.spoil(dir.read("ViVev.dll"));
  std::filesystem::remove(dir.path() / "ViVev.dll");
  if (!lib.empty()) dir.write("ViVev.dll", lib);

  backend.keyDown(pf::VK_F2);
  backend.runFor(50);
  EXPECT_TRUE(window.destroyed());
  EXPECT_EQ(pMj, nullptr);
  EXPECT_EQ(FirstPictureFailure().path, "P:\\ViVev.dll");
  EXPECT_EQ(FirstPictureFailure().damaged, c.damaged);
  EXPECT_EQ(dir.read("ErrLog.txt").rfind("IDB_BUTTON\r\n", 0), 0u) << dir.read("ErrLog.txt");
  EXPECT_EQ(pf::Profile::getInt("P:\\SET.ini", "Window", "FullScreen", 7),
            c.fromFullScreen ? 1 : 0);
  EXPECT_EQ(lpDDSPla, nullptr);
  EXPECT_EQ(lpDD, nullptr);
  ClearPictureFailure();
}

std::string Damaged(const std::string& lib) {
  std::string b = lib;
  b[b.size() / 2] ^= 0x10;
  return b;
}
std::string Removed(const std::string&) { return {}; }
// The button picture replaced by one whose headers are sound but whose codes run past its end.
std::string Undecodable(const std::string& lib) {
  auto entries = mjtest::ResLibEntries(lib);
  for (auto& [name, data] : entries)
    if (name == "IDB_BUTTON") data = MakeRle8(7, 2, {255, 0, 0}, {0, 0, 255}).substr(0, 68);
  return mjtest::MakeResLib(entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchWithBadLibrary,
    ::testing::Values(LibraryCase{"DamagedToFullScreen", false, Damaged, true},
                      LibraryCase{"DamagedToWindow", true, Damaged, true},
                      LibraryCase{"RemovedToFullScreen", false, Removed, false},
                      LibraryCase{"UndecodableToFullScreen", false, Undecodable, true},
                      LibraryCase{"UndecodableToWindow", true, Undecodable, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Setup, AFailedSetUpAtStartLeavesNoDisplay) {
  pf::displayFaults().failSurfaceAfter = 2;  // the primary and lpDDSSame, then the frame fails
  Start(pf::formatRgb32());
  EXPECT_FALSE(ready());
  delete pMj;
  pMj = nullptr;
  EXPECT_EQ(lpDD, nullptr);
  EXPECT_EQ(lpDDSPrimary, nullptr);
}

TEST_F(Setup, APictureFoundNowhereEndsTheSetUp) {
  std::filesystem::remove_all(dir.path() / "Graphic");
  std::filesystem::create_directories(dir.path() / "Graphic");
  Start(pf::formatRgb32());
  EXPECT_FALSE(ready());
  EXPECT_EQ(dir.read("ErrLog.txt").rfind("Graphic\\NewStyle\\mj.bmp", 0), 0u);
  delete pMj;
  pMj = nullptr;
}

TEST_F(Setup, ALostScreenIsRestoredAndPaintedAgainOnce) {
  Start(pf::formatRgb565(), true);
  ASSERT_TRUE(ready());
  EXPECT_EQ(draw().bWindowed, 0);
  backend.setActive(false);
  size_t before = backend.frames().count();
  mj().Redraw();  // lost, and the restore fails without the focus: nothing shown, no endless retry
  EXPECT_EQ(backend.frames().count(), before);
  backend.setActive(true);
  mj().Redraw();
  EXPECT_EQ(backend.frames().count(), before + 1);
  lpDDSPrimary->markLost();
  mj().Redraw();  // restored on this paint, and painted again
  EXPECT_EQ(backend.frames().count(), before + 2);
}

TEST_F(Setup, RippleDropsDiscsInsideTheFrameOnly) {
  Start(pf::formatRgb565());
  ASSERT_TRUE(ready());
  for (auto& m : draw().waveMap) std::fill(m.begin(), m.end(), 0);
  draw().RippleDrop(0, 300, 3, 128);
  draw().RippleDrop(798, 10, 3, 128);
  const auto& cur = draw().waveMap[draw().nWaveCur];
  EXPECT_EQ(std::count(cur.begin(), cur.end(), 0), 800 * 600);
  draw().RippleDrop(3, 3, 3, 128);
  draw().RippleDrop(100, 100, 3, 128);
  int marked = 0;
  for (int y = 97; y <= 103; ++y)
    for (int x = 97; x <= 103; ++x) {
      bool inside = x >= 98 && x <= 102 && y >= 98 && y <= 102;
      EXPECT_EQ(cur[y * 800 + x], inside ? -128 : 0) << x << "," << y;
      marked += inside;
    }
  EXPECT_EQ(marked, 25);
  EXPECT_EQ(cur[1 * 800 + 1], -128);  // (3, 3) is inside the edge test: its square starts at (1, 1)
  EXPECT_EQ(cur[3 * 800 + 0], 0);
}

TEST_F(Setup, AFlatMapCopiesTheFrameAndTheShakeMovesItDown) {
  Start(pf::formatRgb565());
  ASSERT_TRUE(ready());
  pf::Surface& pla = *lpDDSPla->pixels16();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) pla.at(x, y) = static_cast<uint16_t>(y * 7 + x);
  for (auto& m : draw().waveMap) std::fill(m.begin(), m.end(), 0);
  draw().RippleRender(lpDDSPla, draw().lpDDSWave);
  const pf::Surface& wave = *draw().lpDDSWave->pixels16();
  EXPECT_EQ(wave.at(400, 300), pla.at(400, 300));
  EXPECT_EQ(wave.at(799, 598), pla.at(799, 598));
  EXPECT_EQ(wave.at(10, 0), 0);  // rows 0 and 599 keep what they held

  pf::Surface before = pla;
  uint32_t t0 = backend.now();
  draw().ShakeFrame();
  EXPECT_EQ(backend.now() - t0, 100u);
  EXPECT_EQ(pla.at(5, 19), before.at(5, 19));
  EXPECT_EQ(pla.at(5, 20), before.at(5, 0));
  EXPECT_EQ(pla.at(5, 599), before.at(5, 579));

  // The ripple runs 100 frames when the clock does not move, then redraws.
  size_t frames = backend.frames().count();
  draw().RippleEffect();
  EXPECT_EQ(backend.frames().count(), frames + 101);
}

}  // namespace
