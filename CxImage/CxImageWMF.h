#pragma once
#include "CxImage/CxImage.h"

// Windows metafiles, played into a bitmap.
class CxImageWMF : public CxImage {
 public:
  CxImageWMF() : CxImage(CXIMAGE_FORMAT_WMF) {}
  bool Decode(CxFile* hFile);
};
