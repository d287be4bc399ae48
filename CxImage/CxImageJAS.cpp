#include "CxImage/CxImageJAS.h"

// Not built yet: the dispatcher moves on (it is the last decoder tried).
bool CxImageJAS::Decode(CxFile*, uint32_t) {
  SetLastError("JAS decoder not built");
  return false;
}
