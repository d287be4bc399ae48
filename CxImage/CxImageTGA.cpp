#include "CxImage/CxImageTGA.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageTGA::Decode(CxFile*) {
  SetLastError("TGA decoder not built");
  return false;
}
