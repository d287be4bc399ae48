#pragma once
#include "CxImage/CxImage.h"

// The 22-byte header in front of a placeable Windows metafile.
struct METAFILEHEADER {
  uint32_t key;
  uint16_t hmf;
  int16_t left, top, right, bottom;
  uint16_t inch;
  uint32_t reserved;
  uint16_t checksum;
};

// Windows metafiles, played into a bitmap by libwmf. Enhanced metafiles have no player here.
class CxImageWMF : public CxImage {
 public:
  CxImageWMF() : CxImage(CXIMAGE_FORMAT_WMF) {}
  bool Decode(CxFile* hFile, int32_t nForceWidth = 0, int32_t nForceHeight = 0);

  static bool CheckMetafileHeader(const METAFILEHEADER& h);
  static void ShrinkMetafile(int32_t& cx, int32_t& cy);

  // The libwmf that plays metafiles, opened on first use; another name (tests give a missing one)
  // takes effect at the next metafile.
  static constexpr const char* kPlayerLibrary = "libwmf-0.2.so.7";
  static void SetPlayerLibrary(const char* soname);

  // Without a screen the picture is laid out for this resolution.
  static constexpr int32_t kLogPixels = 96;
  static constexpr int32_t kMaxSize = 4000;
};
