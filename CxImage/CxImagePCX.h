/*
 * Declares the PCX decoder: Decode does all the reading, and the two private helpers turn one
 * scanline of plane bytes into palette indices.
 */
#pragma once
#include "CxImage/CxImage.h"

// ZSoft PCX pictures.
class CxImagePCX : public CxImage {
 public:
  CxImagePCX() : CxImage(CXIMAGE_FORMAT_PCX) {}
  bool Decode(CxFile* hFile);

 private:
  bool PCX_PlanesToPixels(uint8_t* pixels, const uint8_t* bitplanes, int16_t bytesperline,
                          int16_t planes, int16_t bitsperpixel);
  bool PCX_UnpackPixels(uint8_t* pixels, const uint8_t* bitplanes, int16_t bytesperline,
                        int16_t planes, int16_t bitsperpixel);
};
