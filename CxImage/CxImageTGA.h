#pragma once
#include "CxImage/CxImage.h"

// Truevision TGA pictures: colour-mapped, true colour and grey, plain or run-length coded.
class CxImageTGA : public CxImage {
 public:
  CxImageTGA() : CxImage(CXIMAGE_FORMAT_TGA) {}
  bool Decode(CxFile* hFile);

 private:
  void ExpandUncompressedLine(uint8_t* pDest, int pixelDepth, CxFile* hFile, int width, int y,
                              int xoffset);
  uint8_t ExpandCompressedLine(uint8_t* pDest, int pixelDepth, CxFile* hFile, int width, int y,
                               uint8_t rleLeftover);
};
