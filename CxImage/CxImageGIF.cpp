#include "CxImage/CxImageGIF.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageGIF::Decode(CxFile*) {
  SetLastError("GIF decoder not built");
  return false;
}
