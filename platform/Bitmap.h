#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ResLib.h"

namespace pf {

// A decoded picture as the display copies it into a surface: 24-bit colour, top row first, three
// bytes (red, green, blue) per pixel. Loading never throws: a bad file gives false and a reason,
// and leaves the bitmap empty.
class Bitmap {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  const uint8_t* pixel(int x, int y) const { return rgb_.data() + (static_cast<size_t>(y) * width_ + x) * 3; }
  const std::vector<uint8_t>& rgb() const { return rgb_; }
  void assign(int w, int h, std::vector<uint8_t> rgb);  // rgb holds w * h * 3 bytes
  void clear();

  // Windows BMP: 1, 4, 8 bits with a palette (RLE8 and RLE4 too), 16 (5-5-5 or bit fields), 24
  // and 32 bits; bottom-up or top-down.
  bool loadBmp(const uint8_t* data, size_t size, std::string* error = nullptr);
  // What loadBmp checks before it decodes: the headers, the size, the bit depth, the palette and
  // the pixels' place inside the bytes. A file that passes may still hold bad RLE codes.
  static bool checkBmp(const uint8_t* data, size_t size, std::string* error = nullptr);
  bool loadFromFile(std::string_view gamePath, std::string* error = nullptr);
  // The bitmap stored under the name in an open resource library.
  bool loadFromResourceName(HResLib lib, std::string_view name, std::string* error = nullptr);

  // The largest picture accepted: pixels per side and in all (a few bytes of RLE may not claim
  // gigabytes).
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 24;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgb_;
};

}  // namespace pf
