#pragma once
#include "CxImage/CxImage.h"

// Truevision TGA pictures.
class CxImageTGA : public CxImage {
 public:
  CxImageTGA() : CxImage(CXIMAGE_FORMAT_TGA) {}
  bool Decode(CxFile* hFile);
};
