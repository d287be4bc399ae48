#pragma once
#include "CxImage/CxImage.h"

// JPEG 2000 files and code streams, PGX, PNM and Sun raster. The format is always found from the
// data; the type a caller passes is only what the picture records as its type.
class CxImageJAS : public CxImage {
 public:
  CxImageJAS() : CxImage(CXIMAGE_FORMAT_UNKNOWN) {}
  bool Decode(CxFile* hFile, uint32_t imagetype = 0);
};
