#include "CxImage/CxImageWBMP.h"

#include "CxImage/CxImageGIF.h"
#include "CxImage/CxImageRead.h"

bool CxImageWBMP::Decode(CxFile* hFile) {
  if (!hFile) return false;
  auto fail = [this](const char* t) {
    SetLastError(t);
    return false;
  };
  uint8_t h[4];
  if (!cxread::readAll(hFile, h, 4)) return fail("Not a WBMP");
  // The format has no signature: a fixed header other than 0 and a file shorter than its rows
  // are refused, so other data is not taken for a picture.
  if (h[0] != 0) return fail("Unsupported WBMP type");
  const uint32_t width = h[2], height = h[3];
  if (width == 0 || height == 0 || h[1] != 0) return fail("Corrupted WBMP");
  const uint32_t rowBytes = (width + 7) / 8;
  if (!cxread::holds(hFile, uint64_t{rowBytes} * height)) return fail("Corrupted WBMP");

  if (!Create(width, height, 1, CXIMAGE_FORMAT_WBMP)) return fail("WBMP Create failed");
  SetGrayPalette();
  CImageIterator iter(this);
  iter.Upset();
  uint8_t row[32];
  for (uint32_t y = 0; y < height; ++y) {
    if (!cxread::readAll(hFile, row, rowBytes)) return fail("Corrupted WBMP");
    iter.SetRow(row, static_cast<int32_t>(rowBytes));
    iter.PrevRow();
  }
  return true;
}
