#pragma once
#include <cstdint>
#include <cstdio>

#include "CxImage/CxImage.h"
#include "platform/Dc.h"
#include "platform/Surface.h"

// What every fuzz target does with a picture that decoded: touch every byte of it, and run the
// transforms and the drawing paths over it.
inline void exercise(CxImage& img) {
  uint32_t sum = 0;
  const uint8_t* bits = img.GetBits();
  for (uint32_t i = 0; bits && i < img.GetHeader().biSizeImage; ++i) sum += bits[i];
  for (int32_t y = 0; y < int32_t(img.GetHeight()); ++y)
    for (int32_t x = 0; x < int32_t(img.GetWidth()); ++x) sum += img.AlphaGet(x, y);
  asm volatile("" : : "r"(sum));  // keep the reads

  pf::Surface s(64, 64);
  pf::Dc dc(s);
  img.Draw(&dc, -3, 5);
  const RECT cell{4, 4, 20, 30};
  img.Draw(&dc, -10, -10, -1, -1, &cell);
  img.Draw(&dc, 0, 0, 37, 23, nullptr, true);

  if (uint64_t(img.GetWidth()) * img.GetHeight() > (1u << 20)) return;  // keep runs quick
  CxImage copy(img);
  copy.Flip();
  copy.Mirror();
  copy.RotateLeft();
  copy.RotateRight();
  copy.Negative();
}

inline FILE* openBytes(const uint8_t* data, size_t size) {
  return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

// Legal pictures may be large; a fuzzer only needs them big enough to matter, and small enough
// that a few header bytes asking for the most cost little time.
inline void limitPictures() {
  static bool done = [] {
    CxImage::SetPixelBudget(uint64_t{1} << 18);
    return true;
  }();
  (void)done;
}
