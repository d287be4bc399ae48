#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace pf {

// A picture in memory: RGB565 pixels, top row first, `pitch` pixels from one row to the next.
// New surfaces are black. The colour key, when set, marks the pixels that keyed blits skip.
struct Surface {
  int width = 0;
  int height = 0;
  int pitch = 0;
  std::vector<uint16_t> pixels;
  std::optional<uint16_t> colorKey;

  Surface() = default;
  Surface(int w, int h);

  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint16_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * pitch; }
  const uint16_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * pitch; }
  uint16_t& at(int x, int y) { return row(y)[x]; }
  uint16_t at(int x, int y) const { return row(y)[x]; }
  void fill(uint16_t value);
};

// The conversions every drawing path shares: narrowing drops the low bits (no rounding), widening
// fills them with zeros, so 565 -> 888 -> 565 is exact.
constexpr uint16_t rgbTo565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
constexpr uint8_t red565(uint16_t p) { return static_cast<uint8_t>((p >> 11) << 3); }
constexpr uint8_t green565(uint16_t p) { return static_cast<uint8_t>(((p >> 5) & 0x3F) << 2); }
constexpr uint8_t blue565(uint16_t p) { return static_cast<uint8_t>((p & 0x1F) << 3); }

}  // namespace pf
