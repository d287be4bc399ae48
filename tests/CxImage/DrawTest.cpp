#include <gtest/gtest.h>

#include <filesystem>

#include "CxImage/CxImage.h"
#include "ImageTestUtil.h"
#include "platform/Dc.h"
#include "platform/Surface.h"

namespace {

constexpr uint16_t kBlue565 = pf::rgbTo565(0, 0, 255);

// A 24-bit picture whose pixel (x, y from the top) is (x * 10, y * 10, 200).
CxImage gradient(uint32_t w, uint32_t h) {
  CxImage img(w, h, 24);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      img.SetPixelColor(int32_t(x), int32_t(h - 1 - y), RGBQUAD{200, uint8_t(y * 10), uint8_t(x * 10), 0});
  return img;
}

TEST(CxImageDraw, NaturalSizeOntoASurface) {
  pf::Surface s(20, 20);
  s.fill(kBlue565);
  pf::Dc dc(s);
  CxImage img = gradient(4, 3);
  img.SetPixelColor(0, 2, RGBQUAD{7, 130, 255, 0});
  ASSERT_TRUE(img.Draw(&dc, 5, 6));
  EXPECT_EQ(s.at(5, 6), pf::rgbTo565(255, 130, 7));  // narrowing drops the low bits
  EXPECT_EQ(s.at(8, 8), pf::rgbTo565(30, 20, 200));
  EXPECT_EQ(s.at(4, 6), kBlue565);
  EXPECT_EQ(s.at(9, 6), kBlue565);
  EXPECT_EQ(s.at(5, 9), kBlue565);
  // Partly off the surface: what is on it is drawn.
  ASSERT_TRUE(img.Draw(&dc, -2, 18));
  EXPECT_EQ(s.at(0, 18), pf::rgbTo565(20, 0, 200));
  EXPECT_EQ(s.at(1, 19), pf::rgbTo565(30, 10, 200));

  EXPECT_FALSE(img.Draw(&dc, 0, 0, 0, 5));
  EXPECT_FALSE(img.Draw(nullptr, 0, 0));
  img.Enable(false);
  EXPECT_FALSE(img.Draw(&dc, 0, 0));
  CxImage empty;
  EXPECT_FALSE(empty.Draw(&dc, 0, 0));
}

// A sheet drawn shifted behind a clip rectangle shows one cell and nothing else, and the device
// context's clipping is as before afterwards.
TEST(CxImageDraw, ClipRectangleShowsOneCell) {
  pf::Surface s(400, 300);
  s.fill(kBlue565);
  pf::Dc dc(s);
  CxImage sheet = gradient(360, 200);
  const RECT cell{100, 120, 140, 170};  // one 40 x 50 cell on the surface
  ASSERT_TRUE(sheet.Draw(&dc, 100 - 80, 120 - 50, -1, -1, &cell));
  EXPECT_FALSE(dc.hasClipRegion());
  RECT box = dc.clipBox();
  EXPECT_EQ(box.right, 400);
  EXPECT_EQ(box.bottom, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      bool inside = x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
      uint16_t want = inside ? pf::rgbTo565(uint8_t((x - 20) * 10), uint8_t((y - 70) * 10), 200) : kBlue565;
      ASSERT_EQ(s.at(x, y), want) << x << "," << y;
    }
  const RECT far{390, 290, 399, 299};
  pf::Surface before = s;
  EXPECT_TRUE(sheet.Draw(&dc, 0, 0, -1, -1, &far));
  EXPECT_EQ(s.pixels, before.pixels);
  EXPECT_FALSE(dc.hasClipRegion());
}

// Blending is easiest to check on a 24-bit target, where nothing is lost to 565.
TEST(CxImageDraw, AlphaBlending) {
  struct Case {
    uint8_t alpha, alphaMax;
    int expected;  // channel value of white over black
  } cases[] = {{255, 255, 255}, {0, 255, 0}, {128, 255, 127}, {255, 127, 126}};
  for (const Case& c : cases) {
    pf::DibSection target(4, 4);
    pf::Dc dc(target);
    CxImage img(2, 2, 24);
    img.Clear(255);
    img.AlphaCreate();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) img.AlphaSet(x, y, c.alpha);
    img.AlphaSetMax(c.alphaMax);
    ASSERT_TRUE(img.Draw(&dc, 1, 1));
    EXPECT_EQ(dc.getPixel(1, 1), RGB(c.expected, c.expected, c.expected)) << int(c.alpha);
    EXPECT_EQ(dc.getPixel(0, 0), RGB(0, 0, 0));
  }
}

// On a surface with a colour key, the key's pixels are transparent: a partly transparent picture
// pixel over one either stays out (mostly clear) or is drawn whole (mostly opaque), never mixed
// into a colour a step off the key. Other pixels, and surfaces without a key, blend as before.
TEST(CxImageDraw, AlphaOverAColourKey) {
  constexpr uint16_t kKey = pf::rgbTo565(255, 0, 255);
  constexpr uint16_t kDark = pf::rgbTo565(20, 40, 60);
  const uint8_t alphas[] = {0, 1, 10, 127, 128, 200, 254, 255};
  const int n = static_cast<int>(sizeof alphas);
  CxImage img(n, 1, 24);
  img.Clear(0);
  img.AlphaCreate();
  for (int x = 0; x < n; ++x) {
    img.SetPixelColor(x, 0, RGBQUAD{60, 40, 20, 0});
    img.AlphaSet(x, 0, alphas[x]);
  }
  for (bool keyed : {true, false}) {
    pf::Surface s(n, 2);
    s.fill(kKey);
    for (int x = 0; x < n; ++x) s.at(x, 1) = kBlue565;
    if (keyed) s.colorKey = kKey;
    pf::Dc dc(s);
    ASSERT_TRUE(img.Draw(&dc, 0, 0));
    ASSERT_TRUE(img.Draw(&dc, 0, 1));
    for (int x = 0; x < n; ++x) {
      const uint8_t a = alphas[x];
      const uint16_t overKey = s.at(x, 0), overBlue = s.at(x, 1);
      if (keyed) {
        EXPECT_EQ(overKey, a < 128 ? kKey : kDark) << "alpha " << int(a);
      } else if (a > 0 && a < 255) {
        EXPECT_NE(overKey, kKey) << "alpha " << int(a);
        EXPECT_NE(overKey, kDark) << "alpha " << int(a);
      }
      // The same blend over an ordinary pixel, keyed surface or not.
      const int blue = (248 * (255 - a) + 60 * a) >> 8;  // the surface's blue widens to 248
      EXPECT_EQ(pf::blue565(overBlue), a == 0 ? 248 : (blue & ~7)) << "alpha " << int(a);
    }
  }
}

TEST(CxImageDraw, TransparentIndexAndAlphaPalette) {
  pf::Surface s(4, 1);
  s.fill(kBlue565);
  pf::Dc dc(s);
  CxImage img(4, 1, 8);
  img.SetPaletteColor(0, 255, 0, 0);
  img.SetPaletteColor(1, 0, 255, 0);
  img.SetPaletteColor(2, 255, 255, 255, 0);
  img.SetPaletteColor(3, 255, 255, 255, 255);
  for (uint8_t x = 0; x < 4; ++x) img.SetPixelIndex(x, 0, x);
  img.SetTransIndex(0);
  ASSERT_TRUE(img.Draw(&dc, 0, 0));
  EXPECT_EQ(s.at(0, 0), kBlue565);
  EXPECT_EQ(s.at(1, 0), pf::rgbTo565(0, 255, 0));

  s.fill(kBlue565);
  img.SetTransIndex(-1);
  img.AlphaPaletteEnable(true);
  ASSERT_TRUE(img.Draw(&dc, 0, 0));
  EXPECT_EQ(s.at(2, 0), kBlue565);  // entry alpha 0
  EXPECT_EQ(s.at(3, 0), pf::rgbTo565(255, 255, 255));

  // A 24-bit picture keys its transparent colour only while a transparent index is set.
  CxImage rgb(2, 1, 24);
  rgb.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
  rgb.SetPixelColor(1, 0, RGBQUAD{0, 0, 255, 0});
  rgb.SetTransColor(RGBQUAD{1, 2, 3, 0});
  s.fill(kBlue565);
  ASSERT_TRUE(rgb.Draw(&dc, 0, 0));
  EXPECT_EQ(s.at(0, 0), pf::rgbTo565(3, 2, 1));
  rgb.SetTransIndex(0);
  s.fill(kBlue565);
  ASSERT_TRUE(rgb.Draw(&dc, 0, 0));
  EXPECT_EQ(s.at(0, 0), kBlue565);
  EXPECT_EQ(s.at(1, 0), pf::rgbTo565(255, 0, 0));
}

// A PNG of the conformance set drawn the way the game draws: its clear pixels keep the table.
TEST(CxImageDraw, TransparentPngOverASurface) {
  CxImage img;
  auto file = std::filesystem::path(MJ_TESTDATA) / "pngsuite" / "ftp1n3p08.png";
  ASSERT_TRUE(img.Load(file.c_str(), CXIMAGE_FORMAT_PNG));
  ASSERT_EQ(img.GetTransIndex(), 0);
  pf::Surface s(32, 32);
  s.fill(kBlue565);
  pf::Dc dc(s);
  ASSERT_TRUE(img.Draw(&dc, 0, 0));
  int clear = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool transparent = img.GetPixelIndex(x, 31 - y) == 0;
      RGBQUAD c = img.GetPixelColor(x, 31 - y);
      ASSERT_EQ(s.at(x, y), transparent ? kBlue565 : pf::rgbTo565(c.rgbRed, c.rgbGreen, c.rgbBlue));
      clear += transparent;
    }
  EXPECT_GT(clear, 0);
}

TEST(CxImageDraw, Scaled) {
  pf::DibSection target(8, 8);
  pf::Dc dc(target);
  CxImage img = gradient(2, 2);
  ASSERT_TRUE(img.Draw(&dc, 0, 0, 4, 4));
  EXPECT_EQ(dc.getPixel(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(dc.getPixel(1, 1), RGB(0, 0, 200));
  EXPECT_EQ(dc.getPixel(3, 0), RGB(10, 0, 200));
  EXPECT_EQ(dc.getPixel(3, 3), RGB(10, 10, 200));
  EXPECT_EQ(dc.getPixel(4, 4), RGB(0, 0, 0));
  // Shrunk and smoothed: every pixel within the picture's range, no read past its edge.
  CxImage big = gradient(9, 7);
  ASSERT_TRUE(big.Draw(&dc, 0, 0, 3, 2, nullptr, true));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_LE(GetRValue(dc.getPixel(x, y)), 80);
}

TEST(CxImageInterpolation, MethodsAndOverflow) {
  CxImage img = gradient(4, 4);  // (x * 10, (3 - y) * 10, 200) with y from the bottom
  RGBQUAD c = img.GetPixelColorInterpolated(1.5f, 1.0f, IM_BILINEAR, OM_REPEAT);
  EXPECT_EQ(c.rgbRed, 15);
  for (uint8_t m = 0; m <= 17; ++m) {
    if (m == IM_BLACKMAN) continue;  // its weights do not sum to one
    RGBQUAD k = img.GetPixelColorInterpolated(1.0f, 1.0f, m, OM_REPEAT);
    EXPECT_NEAR(k.rgbBlue, 200, 45) << int(m);
  }
  const RGBQUAD red{0, 0, 255, 9};
  EXPECT_EQ(img.GetPixelColorWithOverflow(-1, 0, OM_COLOR, &red).rgbRed, 255);
  EXPECT_EQ(img.GetPixelColorWithOverflow(5, 0, OM_WRAP).rgbRed, 10);
  EXPECT_EQ(img.GetPixelColorWithOverflow(-1, 0, OM_MIRROR).rgbRed, 10);
  EXPECT_EQ(img.GetPixelColorWithOverflow(9, 0, OM_REPEAT).rgbRed, 30);
  EXPECT_EQ(img.GetPixelColorWithOverflow(9, 0, OM_BACKGROUND).rgbRed, 255);  // white
  EXPECT_EQ(img.GetPixelColorInterpolated(-50.0f, 0.0f, IM_BICUBIC, OM_COLOR, &red).rgbRed, 255);
}

TEST(DeviceContext, ClipRegionAndDibs) {
  pf::Surface s(10, 10);
  pf::Dc dc(s);
  dc.combineClip(RECT{2, 2, 5, 5}, pf::ClipMode::And);
  dc.combineClip(RECT{7, 7, 9, 9}, pf::ClipMode::Or);
  RECT box = dc.clipBox();
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 9);
  EXPECT_FALSE(dc.setPixel(6, 6, RGB(255, 255, 255)));
  EXPECT_TRUE(dc.setPixel(8, 8, RGB(255, 255, 255)));
  EXPECT_EQ(dc.getPixel(8, 8), RGB(248, 252, 248));  // 565 widened with zero low bits
  dc.combineClip(RECT{0, 0, 0, 0}, pf::ClipMode::And);
  EXPECT_EQ(dc.clipBox().right, 0);
  dc.clearClip();

  // A 1-bit bottom-up DIB with its palette.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD pal[2];
  } bmi{{40, 3, 2, 1, 1, 0, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  const uint8_t bits[8] = {0x80, 0, 0, 0, 0x20, 0, 0, 0};  // bottom row: x0; top row: x2
  EXPECT_EQ(dc.setDIBitsToDevice(0, 0, 3, 2, 0, 0, 0, 2, bits,
                                 reinterpret_cast<const BITMAPINFO*>(&bmi)), 2);
  EXPECT_EQ(s.at(2, 0), 0xFFFF);
  EXPECT_EQ(s.at(0, 1), 0xFFFF);
  EXPECT_EQ(s.at(0, 0), 0);

  // Overlapping copy within one surface, as through a temporary.
  for (int x = 0; x < 10; ++x) s.at(x, 5) = uint16_t(x);
  ASSERT_TRUE(dc.bitBlt(1, 5, 9, 1, dc, 0, 5));
  for (int x = 1; x < 10; ++x) EXPECT_EQ(s.at(x, 5), x - 1);

  for (int v = 0; v < 0x10000; v += 37) {
    uint16_t p = uint16_t(v);
    EXPECT_EQ(pf::rgbTo565(pf::red565(p), pf::green565(p), pf::blue565(p)), p);
  }
}

}  // namespace
