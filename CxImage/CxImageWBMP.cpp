#include "CxImage/CxImageWBMP.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageWBMP::Decode(CxFile*) {
  SetLastError("WBMP decoder not built");
  return false;
}
