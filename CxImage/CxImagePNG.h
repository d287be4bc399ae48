#pragma once
#include "CxImage/CxImage.h"

// PNG pictures, through libpng.
class CxImagePNG : public CxImage {
 public:
  CxImagePNG() : CxImage(CXIMAGE_FORMAT_PNG) {}
  ~CxImagePNG() override;
  bool Decode(CxFile* hFile);
  // Rewrites a row of 2-bit pixels in place as 4-bit pixels, last pixel first.
  void WidenRow2To4(uint8_t* row) const;

 private:
  // The part that runs under libpng's recovery point: nothing in it has a destructor.
  bool ReadPng(void* png, void* pinfo, CxFile* hFile);
  uint8_t* m_row = nullptr;  // row buffer; a member so that it survives a jump back
};
