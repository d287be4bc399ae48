/*
 * Declares the WBMP reader, an image set to the WBMP format that Decode fills from a file.
 */
#pragma once
#include "CxImage/CxImage.h"

// Wireless bitmaps.
class CxImageWBMP : public CxImage {
 public:
  CxImageWBMP() : CxImage(CXIMAGE_FORMAT_WBMP) {}
  bool Decode(CxFile* hFile);
};
