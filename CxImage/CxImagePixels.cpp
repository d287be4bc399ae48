// Palette and pixel access.
#include <algorithm>
#include <cstring>

#include "CxImage/CxImage.h"

// Four bytes per colour: a 16-entry palette takes 64 bytes.
uint32_t CxImage::GetPaletteSize() const { return head.biClrUsed * sizeof(RGBQUAD); }

RGBQUAD* CxImage::GetPalette() const {
  if (!pDib || head.biClrUsed == 0) return nullptr;
  // The palette lives in pDib right after the BITMAPINFOHEADER. An image with no colours in use
  // has none, so callers get nullptr and their palette writes do nothing.
  return reinterpret_cast<RGBQUAD*>(static_cast<uint8_t*>(pDib) + sizeof(BITMAPINFOHEADER));
}

// Indices past the colours in use, or an image without a palette, give black with zero alpha.
RGBQUAD CxImage::GetPaletteColor(uint8_t idx) const {
  RGBQUAD* pal = GetPalette();
  if (pal && idx < head.biClrUsed) return pal[idx];
  return RGBQUAD{0, 0, 0, 0};
}

void CxImage::SetPaletteColor(uint8_t idx, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  RGBQUAD* pal = GetPalette();
  if (!pal || idx >= head.biClrUsed) return;
  // Stored in blue, green, red order. Each palette setter drops the nearest-colour cache that
  // GetNearestIndex keeps.
  pal[idx] = RGBQUAD{b, g, r, alpha};
  info.last_c_isvalid = false;
}

void CxImage::SetPaletteRGB(uint32_t n, const uint8_t* r, const uint8_t* g, const uint8_t* b) {
  RGBQUAD* pal = GetPalette();
  if (!r || !pal) return;
  // A missing green array reuses red and a missing blue reuses green, so one array alone gives
  // grey entries. Alpha bytes are left as they were.
  if (!g) g = r;
  if (!b) b = g;
  n = std::min(n, head.biClrUsed);
  for (uint32_t i = 0; i < n; ++i) {
    pal[i].rgbRed = r[i];
    pal[i].rgbGreen = g[i];
    pal[i].rgbBlue = b[i];
  }
  info.last_c_isvalid = false;
}

void CxImage::SetPalette(const rgb_color* rgb, uint32_t nColors) {
  RGBQUAD* pal = GetPalette();
  if (!rgb || !pal) return;
  nColors = std::min(nColors, head.biClrUsed);
  for (uint32_t i = 0; i < nColors; ++i) {
    pal[i].rgbRed = rgb[i].r;
    pal[i].rgbGreen = rgb[i].g;
    pal[i].rgbBlue = rgb[i].b;
  }
  info.last_c_isvalid = false;
}

void CxImage::SetPaletteQuad(const RGBQUAD* pPal, uint32_t nColors) {
  RGBQUAD* pal = GetPalette();
  if (!pPal || !pal) return;
  // The product is taken in 64 bits so a huge nColors cannot wrap; the copy never goes past the
  // palette's own bytes.
  uint64_t bytes = std::min<uint64_t>(GetPaletteSize(), uint64_t{nColors} * sizeof(RGBQUAD));
  std::memmove(pal, pPal, static_cast<size_t>(bytes));
  info.last_c_isvalid = false;
}

void CxImage::SetGrayPalette() {
  RGBQUAD* pal = GetPalette();
  if (!pal) return;
  uint32_t n = head.biClrUsed;
  for (uint32_t i = 0; i < n; ++i) {
    // Evenly spaced greys: with 16 colours the step is 255/15 = 17, giving 0, 17, ..., 255.
    uint8_t v = static_cast<uint8_t>((255 / (n - 1)) * i);
    pal[i].rgbBlue = pal[i].rgbGreen = pal[i].rgbRed = v;
  }
}

bool CxImage::IsGrayScale() const {
  RGBQUAD* pal = GetPalette();
  if (!pal) return false;
  // True only when each entry's three channels equal its own index, so a 16-entry ramp of 0, 17,
  // ... does not qualify.
  for (uint32_t i = 0; i < head.biClrUsed; ++i)
    if (pal[i].rgbBlue != i || pal[i].rgbGreen != i || pal[i].rgbRed != i) return false;
  return true;
}

uint8_t CxImage::GetPixelIndex(int32_t x, int32_t y) const {
  if (!pDib || head.biClrUsed == 0) return 0;
  // Outside the picture, the background index is used if set; otherwise the first byte of the
  // pixel data.
  if (!IsInside(x, y)) {
    if (info.nBkgndIndex >= 0) return static_cast<uint8_t>(info.nBkgndIndex);
    return *info.pImage;
  }
  return BlindGetPixelIndex(x, y);
}

// No bounds check, so callers must pass a point inside the picture. Rows are dwEffWidth bytes
// apart.
uint8_t CxImage::BlindGetPixelIndex(int32_t x, int32_t y) const {
  const uint8_t* row = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
  switch (head.biBitCount) {
    case 8: return row[x];
    case 4: {
      uint8_t v = row[x >> 1];
      // The high nibble holds the even pixel: x=5 reads byte 2, low nibble.
      return (x & 1) ? (v & 0x0F) : static_cast<uint8_t>(v >> 4);
    }
    // Most significant bit first: x=10 reads byte 1, bit 7-2 = 5.
    case 1: return static_cast<uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1);
    default: return 0;
  }
}

void CxImage::SetPixelIndex(int32_t x, int32_t y, uint8_t i) {
  if (!pDib || head.biClrUsed == 0 || !IsInside(x, y)) return;
  uint8_t* row = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
  switch (head.biBitCount) {
    case 8: row[x] = i; break;
    case 4: {
      uint8_t& v = row[x >> 1];
      if (x & 1) v = static_cast<uint8_t>((v & 0xF0) | (i & 0x0F));
      else v = static_cast<uint8_t>((v & 0x0F) | ((i & 0x0F) << 4));
      break;
    }
    case 1: {
      uint8_t& v = row[x >> 3];
      // Only this pixel's bit is set or cleared; the other seven pixels in the byte stay.
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
      v = (i & 1) ? (v | mask) : (v & ~mask);
      break;
    }
    default: break;
  }
}

RGBQUAD CxImage::GetPixelColor(int32_t x, int32_t y, bool bGetAlpha) const {
  if (!pDib) return info.nBkgndColor;
  if (!IsInside(x, y)) {
    if (info.nBkgndIndex >= 0) {
      if (head.biBitCount < 24) return GetPaletteColor(static_cast<uint8_t>(info.nBkgndIndex));
      return info.nBkgndColor;
    }
    // With no background index, an outside point takes the colour and alpha of pixel (0,0).
    return GetPixelColor(0, 0, true);
  }
  RGBQUAD c;
  if (head.biClrUsed) {
    c = GetPaletteColor(BlindGetPixelIndex(x, y));
  } else {
    const uint8_t* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + x * 3;
    // Without a palette the row holds blue, green, red triplets. Alpha starts from the background
    // colour's reserved byte and is replaced from the alpha channel when asked.
    c = RGBQUAD{p[0], p[1], p[2], info.nBkgndColor.rgbReserved};
  }
  if (pAlpha && bGetAlpha) c.rgbReserved = BlindAlphaGet(x, y);
  return c;
}

RGBQUAD CxImage::BlindGetPixelColor(int32_t x, int32_t y) const {
  if (head.biClrUsed) return GetPaletteColor(BlindGetPixelIndex(x, y));
  const uint8_t* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + x * 3;
  // Unlike GetPixelColor, alpha is 0 when there is no alpha channel.
  return RGBQUAD{p[0], p[1], p[2], pAlpha ? BlindAlphaGet(x, y) : uint8_t{0}};
}

void CxImage::SetPixelColor(int32_t x, int32_t y, RGBQUAD c, bool bSetAlpha) {
  if (!pDib || !IsInside(x, y)) return;
  if (head.biClrUsed) {
    // Palette pictures store the nearest palette entry; the colour's alpha is not written there.
    SetPixelIndex(x, y, GetNearestIndex(c));
    return;
  }
  uint8_t* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + x * 3;
  p[0] = c.rgbBlue;
  p[1] = c.rgbGreen;
  p[2] = c.rgbRed;
  if (bSetAlpha) AlphaSet(x, y, c.rgbReserved);
}

void CxImage::SetPixelColorRef(int32_t x, int32_t y, COLORREF cr) {
  SetPixelColor(x, y, RGBtoRGBQUAD(cr), false);
}

uint8_t CxImage::GetNearestIndex(RGBQUAD c) {
  RGBQUAD* pal = GetPalette();
  if (!pal) return 0;
  // A repeated lookup of the same colour skips the search; the palette setters clear this cache.
  if (info.last_c_isvalid && std::memcmp(&info.last_c, &c, sizeof(c)) == 0)
    return info.last_c_index;
  info.last_c = c;
  info.last_c_isvalid = true;
  // The important-colours count may only narrow the search, never widen it past the palette.
  uint32_t n = head.biClrUsed;
  if (head.biClrImportant) n = std::min(n, head.biClrImportant);
  // 200000 is above the largest possible distance, 3*255*255 = 195075, so the first entry always
  // becomes the starting best. The strict < keeps the lowest index among equal distances.
  int32_t best = 200000;
  uint8_t j = 0;
  for (uint32_t i = 0; i < n; ++i) {
    int32_t db = pal[i].rgbBlue - c.rgbBlue, dg = pal[i].rgbGreen - c.rgbGreen,
            dr = pal[i].rgbRed - c.rgbRed;
    int32_t k = db * db + dg * dg + dr * dr;
    if (k == 0) {
      j = static_cast<uint8_t>(i);
      break;
    }
    if (k < best) {
      best = k;
      j = static_cast<uint8_t>(i);
    }
  }
  info.last_c_index = j;
  return j;
}

uint8_t* CxImage::GetPixelPointer(int32_t x, int32_t y) {
  // Only for pictures without a palette: gives the address of the blue byte of (x,y), not checked
  // against the bounds.
  if (!pDib || head.biClrUsed) return nullptr;
  return info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
}

RGBQUAD CxImage::RGBtoRGBQUAD(COLORREF cr) {
  return RGBQUAD{GetBValue(cr), GetGValue(cr), GetRValue(cr), 0};
}

void CxImage::RGBtoBGR(uint8_t* buffer, int32_t length) {
  if (!buffer || head.biClrUsed) return;
  length = std::min<int32_t>(length, static_cast<int32_t>(info.dwEffWidth));
  // Swaps the first and third byte of each whole triplet within one row's width; a trailing
  // partial triplet is left as is.
  for (int32_t i = 0; i + 2 < length; i += 3) std::swap(buffer[i], buffer[i + 2]);
}

namespace {
// Only the low 16 bits count, matching the 16-bit masks.
int bitCount(uint32_t v) { return __builtin_popcount(v & 0xFFFF); }
// A shift by a count that a file's masks may make negative or wide: the other way, bounded.
uint32_t shiftLeft(uint32_t v, int n) {
  // A positive n shifts left, a negative one right: shiftLeft(0x1F, 3) = 0xF8 and
  // shiftLeft(0xF800, -8) = 0xF8. A count of 32 or more either way gives 0.
  if (n >= 32 || n <= -32) return 0;
  return n >= 0 ? v << n : v >> -n;
}
}  // namespace

void CxImage::Bitfield2RGB(const uint8_t* src, uint16_t redmask, uint16_t greenmask,
                           uint16_t bluemask, uint8_t bpp) {
  // Fills an already created 24-bit picture from packed 16- or 32-bit pixels; any other bpp leaves
  // it untouched.
  if (!pDib || !src || head.biBitCount != 24) return;
  const int32_t w = head.biWidth, h = head.biHeight;
  if (bpp == 16) {
    const int nr = bitCount(redmask), ng = bitCount(greenmask), nb = bitCount(bluemask);
    // 16-bit rows are padded to a whole number of pixel pairs, four bytes per pair: w=3 gives 8
    // bytes.
    const size_t srcStride = static_cast<size_t>((w + 1) / 2) * 4;
    for (int32_t y = h - 1; y >= 0; --y) {
      const uint8_t* s = src + static_cast<size_t>(y) * srcStride;
      uint8_t* d = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
      for (int32_t x = w - 1; x >= 0; --x) {
        uint32_t word = s[2 * x] | (s[2 * x + 1] << 8);
        uint8_t b = static_cast<uint8_t>(shiftLeft(word & bluemask, 8 - nr));
        uint8_t g = static_cast<uint8_t>(shiftLeft(word & greenmask, -(nr + ng - 8)));
        uint8_t r = static_cast<uint8_t>(shiftLeft(word & redmask, -(nr + ng + nb - 8)));
        d[3 * x] = b;
        d[3 * x + 1] = g;
        d[3 * x + 2] = r;
      }
    }
  } else if (bpp == 32) {
    const size_t srcStride = static_cast<size_t>(w) * 4;
    for (int32_t y = h - 1; y >= 0; --y) {
      const uint8_t* s = src + static_cast<size_t>(y) * srcStride;
      uint8_t* d = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
      for (int32_t x = w - 1; x >= 0; --x) {
        // Each 32-bit pixel keeps its first three bytes as blue, green, red; the fourth is
        // dropped.
        d[3 * x] = s[4 * x];
        d[3 * x + 1] = s[4 * x + 1];
        d[3 * x + 2] = s[4 * x + 2];
      }
    }
  }
}
