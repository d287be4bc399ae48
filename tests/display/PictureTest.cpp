// Picture surfaces: BMP, JPEG and GIF loading by the conversion rules, where pictures are looked
// for, the resource library, damaged files, the registry and its rebuild, the blended copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DisplayFixture.h"
#include "platform/ResLib.h"
#include "support/ResLibFile.h"

namespace {

using namespace displaytest;

uint16_t Px(LPDIRECTDRAWSURFACE s, int x, int y) { return s->pixels16()->at(x, y); }

class Pictures : public ::testing::Test, public DisplayTest {
 protected:
  ~Pictures() override {
    ReleaseSurface(&lp);
    SetPictureResLib(nullptr);
  }
  LPDIRECTDRAWSURFACE lp = nullptr;
  RECT rc{};
};

std::vector<Rgb> Corners(int w, int h) {
  // Top-left orange, top-right green, bottom-left blue, the rest grey.
  std::vector<Rgb> px(static_cast<size_t>(w) * h, Rgb{90, 90, 90});
  px[0] = {255, 130, 7};
  px[w - 1] = {3, 255, 4};
  px[static_cast<size_t>(h - 1) * w] = {9, 10, 250};
  return px;
}

TEST_F(Pictures, EveryBmpLayoutLoadsTopRowFirstNarrowedByTruncation) {
  struct Case {
    int bits;
    bool topDown;
  };
  for (Case c : {Case{24, false}, Case{24, true}, Case{32, false}, Case{8, false}, Case{16, false}}) {
    dir.write("Graphic/c.bmp", MakeBmp(5, 3, Corners(5, 3), c.bits, c.topDown));
    LoadBmpSurface("P:\\Graphic\\c.bmp", &lp, &rc, false);
    ASSERT_NE(lp, nullptr) << c.bits;
    EXPECT_EQ(rc.right, 5);
    EXPECT_EQ(rc.bottom, 3);
    // 16-bit files hold 5 bits of green, widened by a shift before the narrowing.
    uint16_t orange = c.bits == 16 ? pf::rgbTo565(248, 128, 0) : pf::rgbTo565(255, 130, 7);
    EXPECT_EQ(Px(lp, 0, 0), orange) << c.bits;
    EXPECT_EQ(Px(lp, 4, 0), c.bits == 16 ? pf::rgbTo565(0, 248, 0) : pf::rgbTo565(3, 255, 4)) << c.bits;
    EXPECT_EQ(Px(lp, 0, 2) & 0x1F, 0x1F) << c.bits;  // blue at the bottom
  }
  EXPECT_EQ(pf::rgbTo565(255, 130, 7), (31 << 11) | (32 << 5) | 0);
  dir.write("Graphic/r.bmp", MakeRle8(7, 2, {255, 0, 0}, {0, 0, 255}));
  LoadBmpSurface("P:\\Graphic\\r.bmp", &lp, &rc, false);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(Px(lp, 0, 0), 0x001F);  // the run of colour 1
  EXPECT_EQ(Px(lp, 3, 1), 0xF800);  // the absolute run starts with colour 0
  EXPECT_EQ(Px(lp, 4, 1), 0x001F);
  EXPECT_FALSE(AppTerminateAsked());
  ReleaseSurface(&lp);
}

TEST_F(Pictures, TheWorkingFolderComesBeforeTheProgramFolder) {
  TempDir work;
  work.write("Graphic/w.bmp", MakeBmp(1, 1, {{255, 255, 255}}));
  dir.write("Graphic/w.bmp", MakeBmp(1, 1, {{0, 0, 255}}));
  dir.write("Graphic/p.bmp", MakeBmp(1, 1, {{0, 0, 255}}));
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(work.path().c_str()), 0);
  LoadBmpSurface("Graphic\\w.bmp", &lp, &rc, false);
  uint16_t fromWork = lp ? Px(lp, 0, 0) : 0;
  LoadBmpSurface("Graphic\\p.bmp", &lp, &rc, false);
  uint16_t fromProgram = lp ? Px(lp, 0, 0) : 0;
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(fromWork, 0xFFFF);
  EXPECT_EQ(fromProgram, 0x001F);
  ReleaseSurface(&lp);
}

TEST_F(Pictures, ANameFoundOnNoDiskComesFromTheLibraryOnlyWhileItIsLoaded) {
  dir.write("ViVev.dll", mjtest::MakeResLib(
                             {{"IDB_BACK_S", MakeBmp(2, 2, std::vector<Rgb>(4, Rgb{0, 255, 0}))}}));
  pf::HResLib lib = pf::loadResLib("P:\\ViVev.dll");
  ASSERT_NE(lib, 0u);
  SetPictureResLib(&lib);
  LoadBmpSurface("IDB_BACK_S", &lp, &rc, true);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(Px(lp, 1, 1), 0x07E0);
  EXPECT_FALSE(AppTerminateAsked());

  pf::freeResLib(lib);
  lib = 0;
  ReloadBmpSurface("IDB_BACK_S", &lp, &rc);
  EXPECT_EQ(lp, nullptr);
  EXPECT_TRUE(AppTerminateAsked());
  ReloadBmpSurface("IDB_BACK_S", &lp, &rc);
  EXPECT_EQ(dir.read("ErrLog.txt"), "IDB_BACK_S\r\nIDB_BACK_S\r\n") << "each path a line of its own";
  EXPECT_EQ(FirstPictureFailure().path, "IDB_BACK_S");
  EXPECT_FALSE(FirstPictureFailure().damaged);
}

// A picture that only the library holds blames the library when the library is at fault: an
// entry that passes the checksum but does not decode, or a library that could not be opened for
// the loads under way (damaged or gone). The picture's path still goes to the log.
TEST_F(Pictures, ALibraryAtFaultIsNamedInPlaceOfItsPicture) {
  // Sound headers, but the absolute run goes past the end: only decoding finds that out.
  const std::string undecodable = MakeRle8(7, 2, {255, 0, 0}, {0, 0, 255}).substr(0, 68);
  const std::string good = MakeBmp(2, 2, std::vector<Rgb>(4, Rgb{0, 255, 0}));
  const std::string lib = mjtest::MakeResLib({{"IDB_GOOD", good}, {"IDB_BAD", undecodable}});
  pf::HResLib h = 0;
  SetPictureResLib(&h);
  struct Case {
    const char* name;
    std::string file;  // the library's bytes; empty: none
    bool open;         // opened for the loads, as a switch of mode does; else at hand since start
    const char* picture;
    const char* blamed;
    bool damaged;
  } cases[] = {
      {"an entry that does not decode", lib, false, "IDB_BAD", "P:\\ViVev.dll", true},
      {"a name the library lacks", lib, false, "IDB_NONE", "IDB_NONE", false},
      {"opened, an entry that does not decode", lib, true, "IDB_BAD", "P:\\ViVev.dll", true},
      {"a damaged library", lib.substr(0, 20) + static_cast<char>(lib[20] ^ 1) + lib.substr(21),
       true, "IDB_GOOD", "P:\\ViVev.dll", true},
      {"no library", "", true, "IDB_GOOD", "P:\\ViVev.dll", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.path() / "ViVev.dll");
    std::filesystem::remove(dir.path() / "ErrLog.txt");
    if (!c.file.empty()) dir.write("ViVev.dll", c.file);
    ClearTerminate();
    ClearPictureFailure();
    if (c.open) OpenPictureResLib();
    else h = pf::loadResLib("P:\\ViVev.dll");
    LoadBmpSurface(c.picture, &lp, &rc, false);
    EXPECT_EQ(lp, nullptr);
    EXPECT_TRUE(AppTerminateAsked());
    EXPECT_EQ(dir.read("ErrLog.txt"), std::string(c.picture) + "\r\n");
    EXPECT_EQ(FirstPictureFailure().path, c.blamed);
    EXPECT_EQ(FirstPictureFailure().damaged, c.damaged);
    ClosePictureResLib();
    EXPECT_EQ(h, 0u);
  }
  // Once closed, the library is simply not loaded: a picture found nowhere names itself again.
  ClearPictureFailure();
  LoadBmpSurface("IDB_GOOD", &lp, &rc, false);
  EXPECT_EQ(FirstPictureFailure().path, "IDB_GOOD");
  ClearPictureFailure();
}

TEST_F(Pictures, DamagedPicturesAreRefusedWithoutACrash) {
  std::string good = MakeBmp(4, 4, std::vector<Rgb>(16, Rgb{1, 2, 3}));
  std::string jpeg = MakeJpeg(8, 8, {200, 100, 50});
  const std::pair<const char*, std::string> files[] = {
      {"Graphic/cut.bmp", good.substr(0, 60)},
      {"Graphic/huge.bmp", [&] { std::string s = good; s[18] = '\xff'; s[19] = '\xff'; s[20] = '\xff'; s[21] = '\x7f'; return s; }()},
      {"Graphic/badpal.bmp", [&] { std::string s = good; s[28] = 8; s[46] = '\xff'; s[47] = '\xff'; return s; }()},
      {"Graphic/notbmp.bmp", "hello"},
      {"Graphic/cut.jpg", jpeg.substr(0, 40)},
      {"Graphic/junk.jpg", std::string(300, '\x55')},
  };
  for (const auto& [name, bytes] : files) {
    dir.write(name, bytes);
    ClearTerminate();
    std::string path = std::string("P:\\") + name;
    if (path.find(".jpg") != std::string::npos)
      LoadJpegSurface(path, &lp, &rc, false);
    else
      LoadBmpSurface(path, &lp, &rc, false);
    if (lp) lp->ensurePixels();  // a picture whose header reads well is decoded on first use
    EXPECT_TRUE(AppTerminateAsked()) << name;
    EXPECT_EQ(FirstPictureFailure().path, path) << name;
    EXPECT_TRUE(FirstPictureFailure().damaged) << name;
    ClearPictureFailure();
    if (lp) {  // a cut JPEG may still decode as a shorter picture; it must stay inside its surface
      EXPECT_EQ(lp->width(), rc.right) << name;
      ReleaseSurface(&lp);
    }
  }
  // A JPEG found nowhere ends the program and is named in the log, like a BMP.
  ClearTerminate();
  std::filesystem::remove(dir.path() / "ErrLog.txt");
  LoadJpegSurface("Graphic\\none.jpg", &lp, &rc, false);
  EXPECT_TRUE(AppTerminateAsked());
  EXPECT_EQ(lp, nullptr);
  EXPECT_EQ(dir.read("ErrLog.txt"), "Graphic\\none.jpg\r\n");
  EXPECT_FALSE(FirstPictureFailure().damaged);
}

TEST_F(Pictures, JpegAndGifLoad) {
  dir.write("Graphic/a.jpg", MakeJpeg(16, 8, {200, 100, 40}));
  LoadJpegSurface("P:\\Graphic\\a.jpg", &lp, &rc, true);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(rc.right, 16);
  EXPECT_EQ(rc.bottom, 8);
  uint16_t p = Px(lp, 5, 5);
  EXPECT_NEAR(pf::red565(p), 200, 8);
  EXPECT_NEAR(pf::green565(p), 100, 4);
  EXPECT_NEAR(pf::blue565(p), 40, 8);
  EXPECT_FALSE(lp->hasColorKey());

  // Transparent pixels become magenta; without a transparent index nothing does.
  std::vector<Rgb> pal = {{10, 20, 30}, {255, 255, 255}};
  std::vector<int> idx = {0, 1, 1, 0};
  LPDIRECTDRAWSURFACE gif = nullptr;
  for (int transparent : {0, -1}) {
    dir.write("Graphic/g.gif", MakeGif(2, 2, pal, idx, transparent));
    ASSERT_EQ(LoadGifSurface("P:\\Graphic\\g.gif", &gif, &rc, false), DD_OK);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(Px(gif, 0, 0), transparent == 0 ? 0xF81F : pf::rgbTo565(10, 20, 30));
    EXPECT_EQ(Px(gif, 1, 0), 0xFFFF);
  }
  // Unreadable: a one-pixel stand-in in a window, recorded like a good load.
  dir.write("Graphic/bad.gif", "GIF89a");
  EXPECT_EQ(LoadGifSurface("P:\\Graphic\\bad.gif", &gif, &rc, true), DD_OK);
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->width(), 1);
  EXPECT_EQ(rc.right, 0);
  EXPECT_EQ(FindPicture(&gif)->kind, PK_GIF);
  ReleaseSurface(&gif);
}

// A GIF read well whose surface cannot be made on a reload ends the game, naming the picture.
TEST_F(Pictures, AGifWithoutASurfaceEndsTheGameNamingIt) {
  dir.write("Graphic/g.gif", MakeGif(2, 2, {{10, 20, 30}}, {0, 0, 0, 0}, -1));
  ASSERT_EQ(LoadGifSurface("P:\\Graphic\\g.gif", &lp, &rc, true), DD_OK);
  ClearTerminate();
  ClearPictureFailure();
  pf::displayFaults().failSurfaceAfter = 0;
  EXPECT_NE(ReloadGifSurface("P:\\Graphic\\g.gif", &lp, &rc), DD_OK);
  pf::displayFaults() = pf::DisplayFaults{};
  EXPECT_EQ(lp, nullptr);
  EXPECT_TRUE(AppTerminateAsked());
  EXPECT_EQ(FirstPictureFailure().path, "P:\\Graphic\\g.gif");
  EXPECT_TRUE(FirstPictureFailure().noSurface);
  EXPECT_EQ(dir.read("ErrLog.txt"), "P:\\Graphic\\g.gif\r\n");
  ClearPictureFailure();
  ForgetSurface(&lp);
}

TEST_F(Pictures, TheRegistryRebuildsEveryPictureAsLastLoaded) {
  dir.write("Graphic/red.bmp", MakeBmp(2, 2, std::vector<Rgb>(4, Rgb{255, 0, 0})));
  dir.write("Graphic/blue.bmp", MakeBmp(3, 3, std::vector<Rgb>(9, Rgb{0, 0, 255})));
  dir.write("Graphic/room.jpg", MakeJpeg(8, 8, {0, 255, 0}));
  ColorKey = DDCOLORKEY{0xF800, 0xF800};
  LPDIRECTDRAWSURFACE a = nullptr, b = nullptr, unrecorded = nullptr;
  RECT ra, rb, ru;
  LoadBmpSurface("P:\\Graphic\\red.bmp", &a, &ra, true);
  SetSurfaceColorKey(&a);
  LoadJpegSurface("P:\\Graphic\\room.jpg", &b, &rb, true);
  LoadBmpSurface("P:\\Graphic\\red.bmp", &unrecorded, &ru, false);
  EXPECT_EQ(PictureCount(), 2);

  ReloadBmpSurface("P:\\Graphic\\blue.bmp", &a, &ra);
  EXPECT_EQ(ra.right, 3);
  EXPECT_EQ(PictureAt(0)->path, "P:\\Graphic\\blue.bmp");
  EXPECT_EQ(PictureCount(), 2);  // reloads add nothing

  // A variable never recorded: a log line, the old surface kept.
  LPDIRECTDRAWSURFACE before = unrecorded;
  ReloadBmpSurface("P:\\Graphic\\blue.bmp", &unrecorded, &ru);
  EXPECT_EQ(unrecorded, before);
  EXPECT_EQ(dir.read("ErrLog.txt"), "can't find save point.\r\n");

  ReleaseAllSurfaces();
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  ReloadAllSurfaces();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Px(a, 0, 0), 0x001F);  // the latest path
  EXPECT_EQ(ra.right, 3);          // the caller's rectangle keeps its value
  EXPECT_TRUE(a->hasColorKey());   // BMP keyed again
  EXPECT_FALSE(b->hasColorKey());  // JPEG never
  for (auto* v : {&a, &b, &unrecorded}) ReleaseSurface(v);
}

TEST_F(Pictures, TheRegistryRefusesTheFiveHundredAndFirstWithoutLosingTheOthers) {
  std::vector<LPDIRECTDRAWSURFACE> vars(kMaxPictures + 1, nullptr);
  for (auto& v : vars) RecordPicture(&v, "x.bmp", PK_BMP);
  EXPECT_EQ(PictureCount(), kMaxPictures);
  EXPECT_EQ(PictureAt(0)->var, &vars[0]);
  EXPECT_EQ(PictureAt(kMaxPictures - 1)->var, &vars[kMaxPictures - 1]);
  EXPECT_EQ(FindPicture(&vars[kMaxPictures]), nullptr);
  ClearPictures();
}

TEST_F(Pictures, AlphaBlendSkipsTheKeyAndStaysInsideBothSurfaces) {
  DDSURFACEDESC d;
  d.dwFlags = pf::DDSD_CAPS | pf::DDSD_WIDTH | pf::DDSD_HEIGHT | pf::DDSD_PIXELFORMAT;
  d.dwWidth = 800;
  d.dwHeight = 600;
  d.ddsCaps.dwCaps = pf::DDSCAPS_OFFSCREENPLAIN;
  ASSERT_EQ(lpDD->CreateSurface(&d, &lpDDSPla), DD_OK);
  dir.write("Graphic/w.bmp", MakeBmp(4, 4, std::vector<Rgb>(16, Rgb{255, 255, 255})));
  LoadBmpSurface("P:\\Graphic\\w.bmp", &lp, &rc, false);
  ASSERT_NE(lp, nullptr);
  lp->pixels16()->at(1, 0) = 0xF81F;
  ColorKey = DDCOLORKEY{0xF81F, 0xF81F};

  AlphaBltSurface(lp, 10, 10, 0, 0, 4, 4, 128);
  EXPECT_EQ(Px(lpDDSPla, 10, 10), (15 << 11) | (31 << 5) | 15);  // half of each channel, rounded down
  EXPECT_EQ(Px(lpDDSPla, 11, 10), 0);                             // the key is never blended
  AlphaBltSurface(lp, 20, 10, 0, 0, 4, 4, 256);
  EXPECT_EQ(Px(lpDDSPla, 20, 10), 0xFFFF);
  AlphaBltSurface(lp, 30, 10, 0, 0, 4, 4, 0);
  EXPECT_EQ(Px(lpDDSPla, 30, 10), 0);
  // Over the edges, and with a source rectangle larger than the picture: clipped, not written past.
  AlphaBltSurface(lp, 798, 598, 0, 0, 40, 40, 256);
  EXPECT_EQ(Px(lpDDSPla, 799, 599), 0xFFFF);
  AlphaBltSurface(lp, -2, -3, 0, 0, 4, 4, 256);
  EXPECT_EQ(Px(lpDDSPla, 0, 0), 0xFFFF);
  AlphaBltSurface(lp, 50, 50, -5, -5, 2, 2, 256);
  EXPECT_EQ(Px(lpDDSPla, 55, 55), 0xFFFF);
  EXPECT_EQ(Px(lpDDSPla, 54, 54), 0);
  ReleaseSurface(&lp);
  ReleaseSurface(&lpDDSPla);
}

TEST(ColorTables, WidenByShiftAndDropGreensLowestBitFor555) {
  BuildColorTables();
  EXPECT_EQ(ColorTable16[0x07E0], 0x03E0);
  EXPECT_EQ(ColorTable16[0xFFFF], 0x7FFF);
  EXPECT_EQ(ColorTable32[0xFFFF], 0xF8FCF8u);
  EXPECT_EQ(ColorTable32[0xF800], 0xF80000u);
  EXPECT_EQ(ColorTable32[0x0001], 0x000008u);
}

TEST(ColorTables, FramesReachDesktopsOfEveryDepth) {
  BuildColorTables();
  for (auto [desktop, code] : {std::pair{pf::formatRgb24(), 4}, {pf::formatRgb32(), 5}, {pf::formatRgb555(), 2}}) {
    DisplayTest t(desktop);
    DDSURFACEDESC d;
    d.dwFlags = pf::DDSD_CAPS | pf::DDSD_WIDTH | pf::DDSD_HEIGHT;
    d.dwWidth = 800;
    d.dwHeight = 600;
    d.ddsCaps.dwCaps = pf::DDSCAPS_OFFSCREENPLAIN;
    LPDIRECTDRAWSURFACE same = nullptr;
    ASSERT_EQ(lpDD->CreateSurface(&d, &same), DD_OK);
    d.dwFlags |= pf::DDSD_PIXELFORMAT;
    ASSERT_EQ(lpDD->CreateSurface(&d, &lpDDSPla), DD_OK);
    lpDDSPla->pixels16()->at(0, 0) = 0xFFFF;
    lpDDSPla->pixels16()->at(1, 0) = 0x07E0;
    ScreenColorCode = static_cast<uint8_t>(code);
    ConvertFrameToScreenFormat(same);
    const uint8_t* row = same->rowBytes(0);
    if (code == 4) {
      EXPECT_EQ(row[0] | (row[1] << 8) | (row[2] << 16), 0xF8FCF8);  // three bytes a pixel
      EXPECT_EQ(row[3] | (row[4] << 8) | (row[5] << 16), 0x00FC00);
    } else if (code == 5) {
      EXPECT_EQ(row[3], 0);  // the top byte zero
      EXPECT_EQ(row[5], 0xFC);
    } else {
      EXPECT_EQ(row[2] | (row[3] << 8), 0x03E0);
    }
    ReleaseSurface(&same);
    ReleaseSurface(&lpDDSPla);
  }
}

}  // namespace

namespace {

// Start-up reads a picture's header; its memory and pixels come when it is first drawn, and a
// body that cannot be decoded ends the program then, with the path in the error log as before.
TEST_F(Pictures, PicturesOnDiskAreDecodedWhenFirstUsed) {
  const std::string bmp = MakeBmp(6, 4, Corners(6, 4));
  dir.write("Graphic/late.bmp", bmp);
  dir.write("Graphic/late.jpg", MakeJpeg(16, 8, {200, 100, 40}));
  for (const char* path : {"P:\\Graphic\\late.bmp", "P:\\Graphic\\late.jpg"}) {
    const bool jpeg = std::string(path).ends_with(".jpg");
    if (jpeg)
      LoadJpegSurface(path, &lp, &rc, false);
    else
      LoadBmpSurface(path, &lp, &rc, false);
    ASSERT_NE(lp, nullptr) << path;
    EXPECT_TRUE(lp->pixelsDeferred()) << path;
    EXPECT_EQ(rc.right, jpeg ? 16 : 6);
    EXPECT_EQ(lp->width(), rc.right);
    EXPECT_EQ(Px(lp, 0, 0), jpeg ? Px(lp, 1, 1) : pf::rgbTo565(255, 130, 7)) << path;
    EXPECT_FALSE(lp->pixelsDeferred());
  }
  // Damaged after the header was read: the first blit from it ends the program.
  dir.write("Graphic/late.bmp", bmp.substr(0, 60));
  ClearTerminate();
  LoadBmpSurface("P:\\Graphic\\late.bmp", &lp, &rc, false);
  EXPECT_FALSE(AppTerminateAsked());
  ASSERT_NE(lp, nullptr);
  LPDIRECTDRAWSURFACE to = nullptr;
  ASSERT_EQ(CreatePictureSurface(8, 8, &to), DD_OK);
  to->BltFast(0, 0, lp, nullptr, DDBLTFAST_NOCOLORKEY);
  ReleaseSurface(&to);
  EXPECT_TRUE(AppTerminateAsked());
  EXPECT_EQ(dir.read("ErrLog.txt"), "P:\\Graphic\\late.bmp\r\n");
  EXPECT_EQ(FirstPictureFailure().path, "P:\\Graphic\\late.bmp");
  EXPECT_TRUE(FirstPictureFailure().damaged);
  ClearPictureFailure();
}

}  // namespace
