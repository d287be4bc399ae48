#pragma once
#include "CxImage/CxImage.h"

// Windows and OS/2 bitmaps, bare DIBs included.
class CxImageBMP : public CxImage {
 public:
  CxImageBMP() : CxImage(CXIMAGE_FORMAT_BMP) {}
  bool Decode(CxFile* hFile);

 private:
  bool DibReadBitmapInfo(CxFile* fh, BITMAPINFOHEADER* pdib);
  void RleDecode8(CxFile* hFile);
  void RleDecode4(CxFile* hFile);
  bool m_core = false;  // the header was the 12-byte OS/2 form
};
