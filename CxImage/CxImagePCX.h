#pragma once
#include "CxImage/CxImage.h"

// ZSoft PCX pictures.
class CxImagePCX : public CxImage {
 public:
  CxImagePCX() : CxImage(CXIMAGE_FORMAT_PCX) {}
  bool Decode(CxFile* hFile);
};
