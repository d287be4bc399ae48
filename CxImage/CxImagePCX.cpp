#include "CxImage/CxImagePCX.h"

// Not built yet: the dispatcher moves on to the next decoder.
bool CxImagePCX::Decode(CxFile*) {
  SetLastError("PCX decoder not built");
  return false;
}
