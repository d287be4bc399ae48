// The picture loader's JPEG path over any bytes: libjpeg's errors come back as a refusal, and a
// decoded picture holds all its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/JpegPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::JpegPicture jpg;
  jpg.loadFromMemory(data, size);
  pf::Bitmap bmp;
  if (jpg.decodeTo(bmp)) {
    if (bmp.rgb().size() != static_cast<size_t>(bmp.width()) * bmp.height() * 3) std::abort();
  } else if (!bmp.empty()) {
    std::abort();
  }
  return 0;
}
