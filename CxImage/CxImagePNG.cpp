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

// RGBA pixels as stored into BGR and a separate alpha row, in one pass (libpng's own swap would
// take another). Each pixel goes out as four bytes whose last the next pixel overwrites; the
// last pixel is written byte by byte, since the row may end exactly where the next one starts.
void SplitAlphaScalar(const uint8_t* rgba, uint8_t* bgr, uint8_t* alpha, uint32_t x, uint32_t width) {
  if (x >= width) return;
  for (; x + 1 < width; ++x) {
    uint32_t v;
    std::memcpy(&v, rgba + 4 * x, 4);
    const uint32_t out = __builtin_bswap32(v) >> 8;  // B, G, R in memory order
    std::memcpy(bgr + 3 * x, &out, 4);
    if (alpha) alpha[x] = static_cast<uint8_t>(v >> 24);
  }
  const uint8_t* p = rgba + 4 * x;
  bgr[3 * x] = p[2], bgr[3 * x + 1] = p[1], bgr[3 * x + 2] = p[0];
  if (alpha) alpha[x] = p[3];
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step with one byte shuffle: twelve bytes of BGR, then the four alphas. The
// sixteen-byte store runs four bytes into the next pixels, which the next step writes again.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
__attribute__((target("ssse3"))) void SplitAlphaSsse3(const uint8_t* rgba, uint8_t* bgr, uint8_t* alpha,
                                                    uint32_t width) {
  uint32_t x = 0;
  for (; x + 6 <= width; x += 4) {
    Bytes16 v;
    std::memcpy(&v, rgba + 4 * x, 16);
    const Bytes16 out = __builtin_shufflevector(v, v, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 3, 7, 11, 15);
    std::memcpy(bgr + 3 * x, &out, 16);
    if (alpha) std::memcpy(alpha + x, reinterpret_cast<const uint8_t*>(&out) + 12, 4);
  }
  SplitAlphaScalar(rgba, bgr, alpha, x, width);
}
#endif

void SplitAlpha(const uint8_t* rgba, uint8_t* bgr, uint8_t* alpha, uint32_t width) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return SplitAlphaSsse3(rgba, bgr, alpha, width);
#endif
  SplitAlphaScalar(rgba, bgr, alpha, 0, width);
}

// The reverse, for the later passes of an interlaced file, which libpng merges into the row.
void JoinAlpha(const uint8_t* bgr, const uint8_t* alpha, uint8_t* rgba, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x) {
    rgba[4 * x] = bgr[3 * x + 2], rgba[4 * x + 1] = bgr[3 * x + 1], rgba[4 * x + 2] = bgr[3 * x];
    rgba[4 * x + 3] = alpha ? alpha[x] : 0;
  }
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
      // Grey files take the grey level: below 8 bits in the file's own sample depth, since
      // nothing expands it (16-bit samples are reduced to 8 bits, and the level with them).
      const uint16_t level = bitDepth >= 8 ? 192 : (192 * ((1 << bitDepth) - 1) + 127) / 255;
      png_color_16 grey{0, 192, 192, 192, level};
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
  // With alpha the rows are split by hand, which swaps to BGR on the way.
  if ((colorType & PNG_COLOR_MASK_COLOR) && !withAlpha) png_set_bgr(png);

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
        if (pass > 0) JoinAlpha(dst, alphaRow, m_row, width);
        png_read_row(png, m_row, nullptr);
        SplitAlpha(m_row, dst, alphaRow, width);
      }
    }
  }
  png_read_end(png, pinfo);
  return true;
}
