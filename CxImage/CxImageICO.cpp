#include "CxImage/CxImageICO.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageICO::Decode(CxFile*) {
  SetLastError("ICO decoder not built");
  return false;
}
