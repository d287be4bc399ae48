#pragma once
#include "CxImage/CxImage.h"

// TIFF pictures, one page at a time, through libtiff.
class CxImageTIF : public CxImage {
 public:
  CxImageTIF() : CxImage(CXIMAGE_FORMAT_TIF) {}
  ~CxImageTIF() override;
  bool Decode(CxFile* hFile);

 private:
  bool DecodePage(void* tif);
  void* m_tif = nullptr;  // the libtiff handle while one is open
};
