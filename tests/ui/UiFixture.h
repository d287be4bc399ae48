#pragma once
// A composition surface and a program folder of small pictures for the widgets, without the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "graphics/DDraw.h"
#include "graphics/Picture.h"
#include "platform/headless/Headless.h"
#include "support/Bmp.h"
#include "support/FramePath.h"
#include "support/TempDir.h"

namespace uitest {

constexpr uint32_t kMagenta = 0xFF00FF;  // the colour key of every picture

using mjtest::MakeBmp;

inline uint16_t To565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

// The frame colours of the test strips: frame i of every button strip is kFrame[i], with a
// magenta (keyed) first column.
constexpr uint32_t kFrame[5] = {0xF80000, 0x00FC00, 0x0000F8, 0xF8FC00, 0x00FCF8};
constexpr uint32_t kBackground = 0x404040;

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    pf::DirectDrawCreate(nullptr, &lpDD);
    lpDD->SetCooperativeLevel(nullptr, pf::DDSCL_NORMAL);
    DDSURFACEDESC d;
    d.dwFlags = pf::DDSD_CAPS | pf::DDSD_WIDTH | pf::DDSD_HEIGHT | pf::DDSD_PIXELFORMAT;
    d.ddsCaps.dwCaps = pf::DDSCAPS_OFFSCREENPLAIN | pf::DDSCAPS_SYSTEMMEMORY;
    d.dwWidth = 800;
    d.dwHeight = 600;
    d.ddpfPixelFormat = pf::formatRgb565();
    lpDD->CreateSurface(&d, &lpDDSPla);
    ColorKey.dwColorSpaceLowValue = ColorKey.dwColorSpaceHighValue = To565(kMagenta);
    bFullScreen = 0;
    Clear();
    // A 100 x 20 strip: five 20 px frames.
    dir.write("strip.bmp", MakeBmp(100, 20, [](int x, int) { return x % 20 == 0 ? kMagenta : kFrame[x / 20]; }));
  }
  ~UiFixture() override {
    ClearPictures();
    if (lpDDSPla) lpDDSPla->Release();
    lpDDSPla = nullptr;
    if (lpDD) lpDD->Release();
    lpDD = nullptr;
  }

  void Clear() { Pla().fill(To565(kBackground)); }
  pf::Surface& Pla() { return *lpDDSPla->pixels16(); }
  uint16_t At(int x, int y) { return Pla().at(x, y); }
  std::string Path(const std::string& name) { return pf::programFolder() + name; }
  // Counts pixels of one 24-bit colour (as the surface keeps it) in [x0, x1) x [y0, y1).
  int Count(int x0, int y0, int x1, int y1, uint32_t rgb) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == To565(rgb);
    return n;
  }
  // Writes the composition surface as a PNG a person can open.
  void Dump(const std::string& path) {
    pf::Surface& s = Pla();
    std::vector<uint16_t> px(800 * 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) px[static_cast<size_t>(y) * 800 + x] = s.at(x, y);
    pf::headless::writePng(px, path);
  }

  TempProgramDir dir;
};

}  // namespace uitest
