#pragma once
#include "CxImage/CxImage.h"

// JPEG pictures, through libjpeg.
class CxImageJPG : public CxImage {
 public:
  CxImageJPG() : CxImage(CXIMAGE_FORMAT_JPG) {}
  bool Decode(CxFile* hFile);
};
