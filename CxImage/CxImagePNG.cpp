#include "CxImage/CxImagePNG.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

void pngError(png_structp png, png_const_charp message) {
  char* text = static_cast<char*>(png_get_error_ptr(png));
  std::strncpy(text, message, 255);
  text[255] = 0;
  png_longjmp(png, 1);
}

// Warnings never stop a decoding and are shown nowhere.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, size_t length) {
  CxFile* file = static_cast<CxFile*>(png_get_io_ptr(png));
  if (file->Read(data, 1, length) != length) png_error(png, "Read Error");
}

// Deflate cannot shrink data by more than about 1032 to 1: a file shorter than its pixels allow
// is refused before its picture is allocated, so a few bytes cannot claim gigabytes.
constexpr uint64_t kMaxDeflateRatio = 1032;

}  // namespace

CxImagePNG::~CxImagePNG() { std::free(m_row); }

void CxImagePNG::WidenRow2To4(uint8_t* row) const {
  for (int32_t x = head.biWidth - 1; x >= 0; --x) {
    const uint8_t v = static_cast<uint8_t>((row[x >> 2] >> ((3 - (x & 3)) * 2)) & 3);
    uint8_t& b = row[x >> 1];
    // The other nibble of the byte may still hold 2-bit pixels not yet read.
    b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
  }
}

bool CxImagePNG::Decode(CxFile* hFile) {
  if (!hFile) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    SetLastError("Failed to create PNG structure");
    return false;
  }
  png_infop pinfo = png_create_info_struct(png);
  if (!pinfo) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    SetLastError("Failed to initialize PNG info structure");
    return false;
  }
  const bool ok = ReadPng(png, pinfo, hFile);
  std::free(m_row);
  m_row = nullptr;
  png_destroy_read_struct(&png, &pinfo, nullptr);
  return ok;
}

bool CxImagePNG::ReadPng(void* vpng, void* vinfo, CxFile* hFile) {
  png_structp png = static_cast<png_structp>(vpng);
  png_infop pinfo = static_cast<png_infop>(vinfo);
  png_set_error_fn(png, info.szLastError, pngError, pngWarning);
  png_set_read_fn(png, hFile, pngRead);
  if (setjmp(png_jmpbuf(png))) return false;

  png_read_info(png, pinfo);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, pinfo, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  const int pixelDepth = bitDepth * png_get_channels(png, pinfo);

  // Transparency against a background, except where the alpha is kept.
  png_color_16p bkgd = nullptr;
  if (pixelDepth != 32) {
    if (png_get_bKGD(png, pinfo, &bkgd)) {
      png_set_background(png, bkgd, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else {
      png_color_16 grey{0, 192, 192, 192, 0};
      png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
  } else if (png_get_bKGD(png, pinfo, &bkgd)) {
    SetTransColor(RGBQUAD{static_cast<BYTE>(bkgd->blue), static_cast<BYTE>(bkgd->green),
                          static_cast<BYTE>(bkgd->red), 0});
  }
  if (bitDepth == 16) png_set_strip_16(png);

  const int32_t size = hFile->Size(), pos = hFile->Tell();
  const uint64_t rawBytes = ((uint64_t{width} * pixelDepth + 7) / 8 + 1) * height;
  if (size >= 0 && pos >= 0 && size >= pos &&
      rawBytes > kMaxDeflateRatio * static_cast<uint64_t>(size - pos) + 1024) {
    SetLastError("PNG data too short for its dimensions");
    return false;
  }

  const uint32_t depth = pixelDepth > 16 ? 24 : (pixelDepth == 16 ? 8 : pixelDepth);
  if (!Create(width, height, depth, CXIMAGE_FORMAT_PNG)) return false;

  png_uint_32 resX = 0, resY = 0;
  int unit = PNG_RESOLUTION_UNKNOWN;
  png_get_pHYs(png, pinfo, &resX, &resY, &unit);
  if (unit == PNG_RESOLUTION_METER) {
    SetXDPI(static_cast<int32_t>(std::floor(resX * 254.0 * 0.0001 + 0.5)));
    SetYDPI(static_cast<int32_t>(std::floor(resY * 254.0 * 0.0001 + 0.5)));
  } else {
    SetXDPI(static_cast<int32_t>(resX));
    SetYDPI(static_cast<int32_t>(resY));
  }

  png_colorp palette = nullptr;
  int paletteSize = 0;
  if (png_get_PLTE(png, pinfo, &palette, &paletteSize) && paletteSize > 0) {
    static_assert(sizeof(png_color) == sizeof(rgb_color));
    SetPalette(reinterpret_cast<const rgb_color*>(palette), static_cast<uint32_t>(paletteSize));
  } else if (bitDepth == 2) {
    for (uint8_t i = 0; i < 4; ++i) SetPaletteColor(i, i * 85, i * 85, i * 85, 0);
  } else {
    SetGrayPalette();
  }

  // Per-entry alpha: only a palette file's tRNS is a table of alphas (a grey file's is one grey
  // level, with no table at all).
  png_bytep transAlpha = nullptr;
  int numTrans = 0;
  png_color_16p transColor = nullptr;
  RGBQUAD* pal = GetPalette();
  if (colorType == PNG_COLOR_TYPE_PALETTE && pal &&
      png_get_tRNS(png, pinfo, &transAlpha, &numTrans, &transColor) && numTrans > 0 && transAlpha) {
    const uint32_t n = std::min<uint32_t>(head.biClrUsed, static_cast<uint32_t>(numTrans));
    for (uint32_t i = 0; i < n; ++i) pal[i].rgbReserved = transAlpha[i];
    if (numTrans == 1 && transAlpha[0] == 0) {
      info.nBkgndIndex = 0;
    } else {
      info.bAlphaPaletteEnabled = true;
      for (uint32_t i = n; i < head.biClrUsed; ++i) pal[i].rgbReserved = 255;
    }
  }

  const bool withAlpha = colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
                         (colorType == PNG_COLOR_TYPE_GRAY_ALPHA && pixelDepth == 32);
  if (withAlpha) {
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_gray_to_rgb(png);
      png_set_expand(png);
    }
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    AlphaCreate();
  }
  if (colorType & PNG_COLOR_MASK_COLOR) png_set_bgr(png);

  if (info.nEscape) return false;
  const int passes = png_set_interlace_handling(png);
  SetCodecOption(passes > 1 ? 1 : 0, CXIMAGE_FORMAT_PNG);
  png_read_update_info(png, pinfo);

  // Room for what libpng writes, what the merge of passes copies in, and the widened 2-bit row.
  const size_t eff = info.dwEffWidth;
  size_t rowSize = std::max<size_t>(png_get_rowbytes(png, pinfo), eff);
  if (withAlpha) rowSize = std::max<size_t>(rowSize, size_t{width} * 4);
  m_row = static_cast<uint8_t*>(std::calloc(rowSize + 16, 1));
  if (!m_row) {
    SetLastError("CxImage::Create can't allocate memory");
    return false;
  }

  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (info.nEscape) return false;
      const int32_t dy = static_cast<int32_t>(height - 1 - y);
      uint8_t* dst = info.pImage + static_cast<size_t>(dy) * eff;
      uint8_t* alphaRow = pAlpha ? pAlpha + static_cast<size_t>(dy) * width : nullptr;
      if (!withAlpha) {
        if (pass > 0) std::memcpy(m_row, dst, eff);
        png_read_row(png, m_row, nullptr);
        if (bitDepth == 2 && pass == passes - 1) WidenRow2To4(m_row);
        std::memcpy(dst, m_row, eff);
      } else {
        if (pass > 0) {
          for (png_uint_32 x = 0; x < width; ++x) {
            std::memcpy(m_row + 4 * x, dst + 3 * x, 3);
            m_row[4 * x + 3] = alphaRow ? alphaRow[x] : 0;
          }
        }
        png_read_row(png, m_row, nullptr);
        for (png_uint_32 x = 0; x < width; ++x) {
          std::memcpy(dst + 3 * x, m_row + 4 * x, 3);
          if (alphaRow) alphaRow[x] = m_row[4 * x + 3];
        }
      }
    }
  }
  png_read_end(png, pinfo);
  return true;
}
