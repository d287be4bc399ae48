// The picture loader's BMP reader over any bytes: a refusal or a picture whose pixels are all
// there, never a read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Bitmap bmp;
  if (bmp.loadBmp(data, size)) {
    if (bmp.empty() || bmp.width() > pf::Bitmap::kMaxSide || bmp.height() > pf::Bitmap::kMaxSide) std::abort();
    if (bmp.rgb().size() != static_cast<size_t>(bmp.width()) * bmp.height() * 3) std::abort();
    volatile uint8_t sink = bmp.pixel(bmp.width() - 1, bmp.height() - 1)[2];
    (void)sink;
  } else if (!bmp.empty()) {
    std::abort();
  }
  return 0;
}
