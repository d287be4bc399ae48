#include "CxImage/CxImageTIF.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageTIF::Decode(CxFile*) {
  SetLastError("TIF decoder not built");
  return false;
}
