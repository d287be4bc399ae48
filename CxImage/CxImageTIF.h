#pragma once
#include "CxImage/CxImage.h"

// TIFF pictures, through libtiff.
class CxImageTIF : public CxImage {
 public:
  CxImageTIF() : CxImage(CXIMAGE_FORMAT_TIF) {}
  bool Decode(CxFile* hFile);
};
