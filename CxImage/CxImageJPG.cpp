#include "CxImage/CxImageJPG.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageJPG::Decode(CxFile*) {
  SetLastError("JPG decoder not built");
  return false;
}
