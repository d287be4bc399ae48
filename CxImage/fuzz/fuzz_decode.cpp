// The dispatcher: the first byte picks the image type (0 to 16); the rest is the file. A typed
// decoding that fails falls back to every decoder from the start, as a load does.
#include "CxImage/fuzz/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  limitPictures();
  if (size == 0) return 0;
  const uint32_t type = data[0] % 17;
  FILE* f = openBytes(data + 1, size - 1);
  if (!f) return 0;
  CxImage img;
  bool ok = type >= 1 && type <= 15 && img.DecodeFromStdio(f, type);
  if (!ok) {
    std::rewind(f);
    ok = img.DecodeFromStdio(f, CXIMAGE_FORMAT_UNKNOWN);
  }
  if (ok) exercise(img);
  std::fclose(f);
  return 0;
}
