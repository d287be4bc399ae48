#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// A Windows cursor file (.cur): a directory of images with hot spots, each a DIB (1, 4, 8, 24 or
// 32 bits) followed by its AND mask. The first image is taken.
struct CursorImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;  // top-down rows, 0xAARRGGBB
};

// False with a reason for anything that is not a cursor we can read.
bool readCursor(std::string_view bytes, CursorImage& out, std::string* error = nullptr);

// The cursor file at a game path; false when it is missing or unreadable.
bool loadCursorFile(std::string_view gamePath, CursorImage& out, std::string* error = nullptr);

}  // namespace pf
