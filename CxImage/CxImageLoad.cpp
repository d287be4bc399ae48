// Opening files and choosing the decoder.
#include <cstring>

#include "CxImage/CxIOFile.h"
#include "CxImage/CxImage.h"
#include "CxImage/CxImageBMP.h"
#include "CxImage/CxImageGIF.h"
#include "CxImage/CxImageICO.h"
#include "CxImage/CxImageJAS.h"
#include "CxImage/CxImageJPG.h"
#include "CxImage/CxImagePCX.h"
#include "CxImage/CxImagePNG.h"
#include "CxImage/CxImageTGA.h"
#include "CxImage/CxImageTIF.h"
#include "CxImage/CxImageWBMP.h"
#include "CxImage/CxImageWMF.h"
#include "platform/Path.h"
#include "log/Log.h"

namespace {

constexpr const char* kUnknownFormat = "Decode: Unknown or wrong format";

// Decodes into a decoder of its own and moves the picture over only when that worked, so a failed
// decoding never touches what the image held.
template <class Decoder, class... Extra>
bool decodeWith(CxImage& target, CxFile* hFile, char* lastError, Extra... extra) {
  Decoder dec;
  dec.CopyInfo(target);
  if (dec.Decode(hFile, extra...)) {
    target.Transfer(dec);
    return true;
  }
  if (lastError) std::memcpy(lastError, dec.GetLastError(), 256);
  return false;
}

}  // namespace

bool CxImage::Load(const char* filename, uint32_t imagetype) {
  if (!filename) return false;
  // A picture too large for the budget is the one failure worth a line in the error log: the
  // file is there and may be well formed, yet the picture will be missing.
  const uint64_t refusals = LastRefusal().count;
  auto logRefusal = [&] {
    const Refusal& r = LastRefusal();
    if (r.count != refusals)
      Log.Write("Picture refused, %ux%u pixels is more than %llu: %s\n", r.width, r.height,
                static_cast<unsigned long long>(GetPixelBudget()), filename);
  };
  if (imagetype > 0 && imagetype < CMAX_IMAGE_FORMATS) {
    std::FILE* hFile = pf::openFile(filename, "rb");
    if (!hFile) return false;
    bool ok = DecodeFromStdio(hFile, imagetype);
    std::fclose(hFile);
    if (ok) return true;
  }
  char szError[256];
  std::memcpy(szError, info.szLastError, sizeof(szError));

  std::FILE* hFile = pf::openFile(filename, "rb");
  if (!hFile) {
    logRefusal();
    return false;
  }
  bool ok = DecodeFromStdio(hFile, CXIMAGE_FORMAT_UNKNOWN);
  std::fclose(hFile);
  if (!ok && imagetype > 0) std::memcpy(info.szLastError, szError, sizeof(szError));
  if (!ok) logRefusal();
  return ok;
}

bool CxImage::DecodeFromStdio(std::FILE* hFile, uint32_t imagetype) {
  CxIOFile file(hFile);
  return Decode(&file, imagetype);
}

bool CxImage::Decode(CxFile* hFile, uint32_t imagetype) {
  if (!hFile) {
    SetLastError(kUnknownFormat);
    return false;
  }
  if (imagetype == CXIMAGE_FORMAT_UNKNOWN) {
    // Every decoder in turn, each from the same start; a stream that cannot say where it is
    // cannot be rewound, so it is not tried at all.
    const int32_t pos = hFile->Tell();
    if (pos >= 0) {
      auto attempt = [&](auto&& decode) {
        if (decode()) return true;
        hFile->Seek(pos, SEEK_SET);
        return false;
      };
      if (attempt([&] { return decodeWith<CxImageBMP>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageJPG>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageICO>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageGIF>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImagePNG>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageTIF>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageTGA>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImagePCX>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageWBMP>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageWMF>(*this, hFile, nullptr); }) ||
          attempt([&] { return decodeWith<CxImageJAS>(*this, hFile, nullptr, 0u); }))
        return true;
    }
    SetLastError(kUnknownFormat);
    return false;
  }

  char* err = info.szLastError;
  switch (imagetype) {
    case CXIMAGE_FORMAT_BMP: return decodeWith<CxImageBMP>(*this, hFile, err);
    case CXIMAGE_FORMAT_GIF: return decodeWith<CxImageGIF>(*this, hFile, err);
    case CXIMAGE_FORMAT_JPG: return decodeWith<CxImageJPG>(*this, hFile, err);
    case CXIMAGE_FORMAT_PNG: return decodeWith<CxImagePNG>(*this, hFile, err);
    case CXIMAGE_FORMAT_ICO: return decodeWith<CxImageICO>(*this, hFile, err);
    case CXIMAGE_FORMAT_TIF: return decodeWith<CxImageTIF>(*this, hFile, err);
    case CXIMAGE_FORMAT_TGA: return decodeWith<CxImageTGA>(*this, hFile, err);
    case CXIMAGE_FORMAT_PCX: return decodeWith<CxImagePCX>(*this, hFile, err);
    case CXIMAGE_FORMAT_WBMP: return decodeWith<CxImageWBMP>(*this, hFile, err);
    case CXIMAGE_FORMAT_WMF: return decodeWith<CxImageWMF>(*this, hFile, err);
    case CXIMAGE_FORMAT_JP2:
    case CXIMAGE_FORMAT_JPC:
    case CXIMAGE_FORMAT_PGX:
    case CXIMAGE_FORMAT_PNM:
    case CXIMAGE_FORMAT_RAS: return decodeWith<CxImageJAS>(*this, hFile, err, imagetype);
    default:
      SetLastError(kUnknownFormat);
      return false;
  }
}
