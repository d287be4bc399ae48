#pragma once
#include "CxImage/CxImage.h"

// GIF pictures, still and animated.
class CxImageGIF : public CxImage {
 public:
  CxImageGIF() : CxImage(CXIMAGE_FORMAT_GIF) {}
  bool Decode(CxFile* hFile);
};
