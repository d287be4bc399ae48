#include "CxImage/CxImageWMF.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImageWMF::Decode(CxFile*) {
  SetLastError("WMF decoder not built");
  return false;
}
