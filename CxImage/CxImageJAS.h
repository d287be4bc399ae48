#pragma once
#include "CxImage/CxImage.h"

// JPEG 2000 files and code streams, PGX, PNM and Sun raster; told the format when it decodes
// (0: found from the data). The format is always found from the data.
class CxImageJAS : public CxImage {
 public:
  CxImageJAS() : CxImage(CXIMAGE_FORMAT_UNKNOWN) {}
  bool Decode(CxFile* hFile, uint32_t imagetype = 0);
};
