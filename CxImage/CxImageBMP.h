#pragma once
#include "CxImage/CxImage.h"

// Windows and OS/2 bitmaps, bare DIBs included.
class CxImageBMP : public CxImage {
 public:
  CxImageBMP() : CxImage(CXIMAGE_FORMAT_BMP) {}
  bool Decode(CxFile* hFile);
};
