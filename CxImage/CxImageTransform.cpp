// Transforms, alpha plane and selection.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CxImage/CxImage.h"

// Does nothing when a plane already exists or there is no picture. A new plane has one byte per
// pixel, PlaneSize bytes, all set to 255 (fully opaque). A failed allocation leaves pAlpha null.
void CxImage::AlphaCreate() {
  if (pAlpha || !pDib) return;
  size_t n = PlaneSize();
  pAlpha = static_cast<uint8_t*>(std::malloc(n));
  if (pAlpha) std::memset(pAlpha, 255, n);
}

void CxImage::AlphaDelete() {
  std::free(pAlpha);
  pAlpha = nullptr;
}

void CxImage::AlphaSet(int32_t x, int32_t y, uint8_t level) {
  // The plane has no row padding, so pixel (x, y) is at byte x + y*width. For example, at width
  // 10, pixel (3, 2) is byte 23. Points outside the picture and a missing plane are ignored.
  if (pAlpha && IsInside(x, y)) pAlpha[x + static_cast<size_t>(y) * head.biWidth] = level;
}

uint8_t CxImage::AlphaGet(int32_t x, int32_t y) const {
  // Returns 0 both for a point outside the picture and when there is no alpha plane.
  if (pAlpha && IsInside(x, y)) return BlindAlphaGet(x, y);
  return 0;
}

uint8_t* CxImage::AlphaGetPointer(int32_t x, int32_t y) {
  if (pAlpha && IsInside(x, y)) return pAlpha + x + static_cast<size_t>(y) * head.biWidth;
  return nullptr;
}

// Builds the flipped plane in a new buffer and swaps it in. If allocation fails, the old plane
// stays and false is returned. Row y takes source row h-1-y.
bool CxImage::AlphaFlip() {
  if (!pAlpha) return false;
  const size_t w = GetWidth(), h = GetHeight();
  uint8_t* buff = static_cast<uint8_t*>(std::malloc(w * h));
  if (!buff) return false;
  for (size_t y = 0; y < h; ++y) std::memcpy(buff + y * w, pAlpha + (h - 1 - y) * w, w);
  std::free(pAlpha);
  pAlpha = buff;
  return true;
}

// Works like AlphaFlip but reverses each row instead. At width 4, byte x takes source byte 3-x.
bool CxImage::AlphaMirror() {
  if (!pAlpha) return false;
  const size_t w = GetWidth(), h = GetHeight();
  uint8_t* buff = static_cast<uint8_t*>(std::malloc(w * h));
  if (!buff) return false;
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) buff[y * w + x] = pAlpha[y * w + (w - 1 - x)];
  std::free(pAlpha);
  pAlpha = buff;
  return true;
}

bool CxImage::SelectionDelete() {
  std::free(pSelection);
  pSelection = nullptr;
  // Sets left to the width, right to 0, top to 0 and bottom to the height. Read the way Negative
  // reads it, this box covers no pixel.
  info.rSelectionBox = RECT{head.biWidth, 0, 0, head.biHeight};
  return true;
}

bool CxImage::SelectionIsInside(int32_t x, int32_t y) const {
  if (!IsInside(x, y)) return false;
  // With no selection, every point inside the picture counts as selected.
  if (!pSelection) return true;
  return pSelection[x + static_cast<size_t>(y) * head.biWidth] != 0;
}

bool CxImage::Flip() {
  if (!pDib) return false;
  // Writes the result into a separate image, which Transfer then moves into this one. If that
  // image is not valid, nothing changes and false is returned.
  auto imatmp = std::make_unique<CxImage>(*this, false, false, true);
  if (!imatmp->IsValid()) return false;
  const size_t eff = info.dwEffWidth;
  const uint32_t h = GetHeight();
  for (uint32_t i = 0; i < h; ++i)
    std::memcpy(imatmp->info.pImage + i * eff, info.pImage + (h - 1 - i) * eff, eff);
  // The alpha plane, if there is one, is flipped the same way. A failure there is not reported.
  imatmp->AlphaFlip();
  Transfer(*imatmp);
  return true;
}

bool CxImage::Mirror() {
  if (!pDib) return false;
  auto imatmp = std::make_unique<CxImage>(*this, false, false, true);
  if (!imatmp->IsValid()) return false;
  // w is the last column index, so column x takes source column w-x. At width 5, column 0 takes
  // column 4.
  const int32_t w = head.biWidth - 1, h = head.biHeight;
  const size_t eff = info.dwEffWidth;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = info.pImage + y * eff;
    uint8_t* d = imatmp->info.pImage + y * eff;
    // 8-bit rows are reversed byte by byte and 24-bit rows triplet by triplet. Other depths go
    // pixel by pixel through the index getter and setter.
    switch (head.biBitCount) {
      case 8:
        for (int32_t x = 0; x <= w; ++x) d[x] = s[w - x];
        break;
      case 24:
        for (int32_t x = 0; x <= w; ++x) std::memcpy(d + 3 * x, s + 3 * (w - x), 3);
        break;
      default:
        for (int32_t x = 0; x <= w; ++x) imatmp->SetPixelIndex(x, y, GetPixelIndex(w - x, y));
    }
  }
  imatmp->AlphaMirror();
  Transfer(*imatmp);
  return true;
}

bool CxImage::RotateLeft(CxImage* iDst) { return Rotate90(iDst, true); }
bool CxImage::RotateRight(CxImage* iDst) { return Rotate90(iDst, false); }

// Both turns: the destination takes this image's settings and palette, then each of its pixels is
// fetched from where the turn brings it from.
bool CxImage::Rotate90(CxImage* iDst, bool left) {
  if (!pDib) return false;
  CxImage imgDest;
  imgDest.CopyInfo(*this);
  // Width and height swap, so a 300x200 picture becomes 200x300.
  const uint32_t nw = GetHeight(), nh = GetWidth();
  if (!imgDest.Create(nw, nh, GetBpp(), GetType())) {
    SetLastError(imgDest.GetLastError());
    return false;
  }
  imgDest.SetPaletteQuad(GetPalette(), 256);
  if (pAlpha) imgDest.AlphaCreate();
  const int32_t W = static_cast<int32_t>(nw), H = static_cast<int32_t>(nh);
  const bool rgb = head.biBitCount == 24;
  const bool alpha = pAlpha && imgDest.pAlpha;
  for (int32_t x = 0; x < W; ++x) {
    // Progress is reported only for a left turn, rising from 0 to just under 100. A right turn
    // only sets 100 at the end.
    if (left) info.nProgress = static_cast<int32_t>(int64_t{x} * 100 / W);
    for (int32_t y = 0; y < H; ++y) {
      // A left turn reads destination (x, y) from source (y, W-1-x); a right turn reads it from
      // (H-1-y, x). For a source 3 wide and 2 high, W=2 and H=3: on a left turn, destination (0,0)
      // reads source (0,1); on a right turn, it reads (2,0).
      const int32_t sx = left ? y : H - 1 - y;
      const int32_t sy = left ? W - 1 - x : x;
      if (rgb)
        std::memcpy(imgDest.GetPixelPointer(x, y), GetPixelPointer(sx, sy), 3);
      else
        imgDest.SetPixelIndex(x, y, BlindGetPixelIndex(sx, sy));
      // The destination alpha plane has no padding and is W bytes wide.
      if (alpha) imgDest.pAlpha[x + static_cast<size_t>(y) * W] = BlindAlphaGet(sx, sy);
    }
  }
  if (!left) info.nProgress = 100;
  // When iDst is given, the result goes there and this image stays unchanged.
  if (iDst) iDst->Transfer(imgDest);
  else Transfer(imgDest);
  return true;
}

bool CxImage::Negative() {
  if (!pDib) return false;
  // Above 8 bits, pixels hold colours and their bytes are inverted. At 8 bits or less, a colour
  // palette is inverted in place. With a grey palette, the pixel indices are inverted instead.
  if (head.biBitCount > 8) {
    if (pSelection) {
      const RECT& b = info.rSelectionBox;
      // Bottom is read as the first row and top as the end bound. Each is clamped to the picture
      // before the loop.
      int32_t y0 = std::max<int32_t>(b.bottom, 0), y1 = std::min<int32_t>(b.top, head.biHeight);
      int32_t x0 = std::max<int32_t>(b.left, 0), x1 = std::min<int32_t>(b.right, head.biWidth);
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
          if (SelectionIsInside(x, y)) {
            RGBQUAD c = GetPixelColor(x, y, false);
            c.rgbBlue = static_cast<uint8_t>(255 - c.rgbBlue);
            c.rgbGreen = static_cast<uint8_t>(255 - c.rgbGreen);
            c.rgbRed = static_cast<uint8_t>(255 - c.rgbRed);
            SetPixelColor(x, y, c, false);
          }
    } else {
      // Without a selection, every byte of the image is complemented, including row padding.
      for (uint32_t i = 0; i < head.biSizeImage; ++i) info.pImage[i] = static_cast<uint8_t>(~info.pImage[i]);
    }
    // The background colour is inverted along with the pixels.
    info.nBkgndColor.rgbBlue = static_cast<uint8_t>(255 - info.nBkgndColor.rgbBlue);
    info.nBkgndColor.rgbGreen = static_cast<uint8_t>(255 - info.nBkgndColor.rgbGreen);
    info.nBkgndColor.rgbRed = static_cast<uint8_t>(255 - info.nBkgndColor.rgbRed);
  } else if (!IsGrayScale()) {
    RGBQUAD* pal = GetPalette();
    for (uint32_t i = 0; pal && i < head.biClrUsed; ++i) {
      pal[i].rgbBlue = static_cast<uint8_t>(255 - pal[i].rgbBlue);
      pal[i].rgbGreen = static_cast<uint8_t>(255 - pal[i].rgbGreen);
      pal[i].rgbRed = static_cast<uint8_t>(255 - pal[i].rgbRed);
    }
    // Marks last_c as no longer valid, since the palette has just changed.
    info.last_c_isvalid = false;
  } else {
    for (int32_t y = 0; y < head.biHeight; ++y)
      for (int32_t x = 0; x < head.biWidth; ++x)
        if (SelectionIsInside(x, y))
          SetPixelIndex(x, y, static_cast<uint8_t>(~BlindGetPixelIndex(x, y)));
  }
  return true;
}
