// The PNG decoder, as the game reaches it: a load asked for as PNG.
#include "CxImage/fuzz/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  limitPictures();
  FILE* f = openBytes(data, size);
  if (!f) return 0;
  CxImage img;
  if (img.DecodeFromStdio(f, CXIMAGE_FORMAT_PNG)) exercise(img);
  std::fclose(f);
  return 0;
}
