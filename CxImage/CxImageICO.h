/*
 * Declares the icon and cursor decoder, which reads one frame per call.
 */
#pragma once
#include "CxImage/CxImage.h"

// Icons and cursors.
class CxImageICO : public CxImage {
 public:
  CxImageICO() : CxImage(CXIMAGE_FORMAT_ICO) {}
  bool Decode(CxFile* hFile);
};
