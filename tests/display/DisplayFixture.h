#pragma once
// Helpers of the display tests: pictures written by hand (BMP), through libjpeg and through gd, and
// a display object in a window on a desktop of a chosen format.
#include <cstdint>
#include <string>
#include <vector>

#include "display/DDraw.h"
#include "display/Picture.h"
#include "platform/headless/Headless.h"
#include "support/TempDir.h"

namespace displaytest {

struct Rgb {
  uint8_t r, g, b;
};

inline void put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A BMP file: bits 24 or 32 (no palette), 16 (5-5-5), 8 (palette of the distinct colours);
// topDown stores rows top first (negative height).
std::string MakeBmp(int w, int h, const std::vector<Rgb>& px, int bits = 24, bool topDown = false);
// An 8-bit RLE8 BMP whose every row is one run of palette colour 1 then an absolute run of 0/1.
std::string MakeRle8(int w, int h, Rgb c0, Rgb c1);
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
