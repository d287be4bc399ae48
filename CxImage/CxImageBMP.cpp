#include "CxImage/CxImageBMP.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageBMP::Decode(CxFile*) {
  SetLastError("BMP decoder not built");
  return false;
}
