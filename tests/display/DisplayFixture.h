#pragma once
// Helpers of the display tests: pictures written by hand (BMP), through libjpeg and through gd, and
// a display object in a window on a desktop of a chosen format.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/DDraw.h"
#include "graphics/Picture.h"
#include "platform/headless/Headless.h"
#include "support/Bmp.h"
#include "support/TempDir.h"

namespace displaytest {

using mjtest::MakeBmp;
using mjtest::MakeRle8;
using mjtest::put16;
using mjtest::put32;
using mjtest::Rgb;

// A baseline JPEG of one colour (quality 100).
std::string MakeJpeg(int w, int h, Rgb c);
// A GIF with a palette of the given colours, pixel indices given; transparent index or -1.
std::string MakeGif(int w, int h, const std::vector<Rgb>& palette, const std::vector<int>& idx, int transparent);

// A display object in a window (the emulated desktop in the given format), ready for picture loads.
class DisplayTest {
 public:
  explicit DisplayTest(const pf::DDPIXELFORMAT& desktop = pf::formatRgb565());
  ~DisplayTest();
  TempProgramDir dir;
  pf::headless::Backend backend;
};

}  // namespace displaytest
