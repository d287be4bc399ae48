// One decoder, asked for by its type (MJ_FUZZ_TYPE), as a typed load reaches it.
#include "CxImage/fuzz/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  limitPictures();
  FILE* f = openBytes(data, size);
  if (!f) return 0;
  CxImage img;
  if (img.DecodeFromStdio(f, MJ_FUZZ_TYPE)) exercise(img);
  std::fclose(f);
  return 0;
}
