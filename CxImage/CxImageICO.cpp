/*
 * Reads one frame of an icon or cursor file into the image. The 6-byte header and the 16-byte
 * directory entries select the frame given by info.nFrame, and that frame's bitmap header gives
 * the bit depth. Pixel data of up to 24 bits is copied straight into the image buffer, while
 * 32-bit data is split into colour and alpha. The AND mask that follows becomes transparency: an
 * alpha channel, one transparent colour for 24-bit images, or an unused palette index for paletted
 * ones. When the mask is short or absent, the decode still succeeds with the pixels as read.
 */
#include "CxImage/CxImageICO.h"

#include <cstdlib>
#include <vector>

#include "CxImage/CxImageRead.h"

using cxread::le16;
using cxread::le32;

bool CxImageICO::Decode(CxFile* hFile) {
  if (!hFile) return false;
  // The start offset is kept because the directory's image offsets count from the header's first
  // byte.
  const int32_t off = hFile->Tell();
  uint8_t h[6];
  if (off < 0 || !cxread::readAll(hFile, h, 6)) return false;
  // Bytes 0..1 must be zero, bytes 2..3 hold the type (1 or 2) and bytes 4..5 the number of
  // directory entries.
  const uint16_t type = le16(h + 2), count = le16(h + 4);
  if (le16(h) != 0 || (type != 1 && type != 2)) return false;
  // The frame count is stored before the frame check, so the caller sees it even when info.nFrame
  // is out of range.
  info.nNumFrames = count;
  // Each entry is 16 bytes; a count of zero reads nothing and then fails the frame check.
  std::vector<uint8_t> dir(size_t{count} * 16);
  if (!cxread::readAll(hFile, dir.data(), dir.size())) return false;
  if (info.nFrame < 0 || info.nFrame >= count) return false;
  const uint8_t* e = dir.data() + 16 * info.nFrame;
  // Width and height are single bytes of the entry, so each lies in 0..255.
  const uint32_t w = e[0], hgt = e[1];
  // Entries of 256 pixels, and PNG-compressed entries, are not bitmaps this decoder reads.
  if (w == 0 || hgt == 0) return false;
  // Bytes 12..15 of the entry are the data offset; the sum with the start is formed in 64 bits
  // before it is narrowed for Seek.
  if (!hFile->Seek(static_cast<int32_t>(off + int64_t{le32(e + 12)}), SEEK_SET)) return false;
  uint8_t bih[40];
  // Only the 40-byte header layout is accepted; its size field is its first four bytes, and bits
  // per pixel sit at offset 14.
  if (!cxread::readAll(hFile, bih, 40) || le32(bih) != 40) return false;
  const uint32_t c = le16(bih + 14);
  if (c == 0) return false;

  // The image is sized from the directory entry, and the palette length used next comes from the
  // image Create set up, not from the file's header.
  if (!Create(w, hgt, c, CXIMAGE_FORMAT_ICO)) return false;
  if (head.biClrUsed) {
    RGBQUAD pal[256] = {};
    hFile->Read(pal, 4, head.biClrUsed);
    SetPaletteQuad(pal, head.biClrUsed);
  }
  if (c <= 24) {
    hFile->Read(info.pImage, 1, head.biSizeImage);
  } else {
    // 32-bit data is four bytes per pixel in B, G, R, A order; the first three go to the colour
    // and the fourth to alpha.
    std::vector<uint8_t> src(size_t{w} * hgt * 4);
    hFile->Read(src.data(), 1, src.size());
    AlphaCreate();
    for (uint32_t y = 0; y < hgt; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const uint8_t* s = src.data() + 4 * (size_t{y} * w + x);
        SetPixelColor(int32_t(x), int32_t(y), RGBQUAD{s[0], s[1], s[2], 0});
        AlphaSet(int32_t(x), int32_t(y), s[3]);
      }
  }

  // Mask rows are one bit per pixel padded to 32 bits: a 20-pixel row takes (20 + 31) / 32 * 4 = 4
  // bytes.
  const size_t maskRow = (w + 31) / 32 * 4;
  std::vector<uint8_t> mask(maskRow * hgt);
  // A short or absent mask is not an error; the image keeps what was decoded.
  if (hFile->Read(mask.data(), 1, mask.size()) != mask.size()) return true;

  // A mask of all ones marks every pixel; then index 0 becomes transparent and the colours are
  // inverted.
  bool allFF = true;
  for (uint8_t b : mask) allFF = allFF && b == 0xFF;
  if (allFF) {
    SetTransIndex(0);
    Negative();
    return true;
  }
  // needAlpha starts true when 32-bit data already made an alpha channel, so that channel survives
  // even if no mask bit is set.
  bool needAlpha = AlphaIsValid();
  if (!needAlpha) AlphaCreate();
  auto masked = [&](uint32_t x, uint32_t y) {
    // Bits are read most significant first: pixel x = 10 is bit 7 - 2 = 5 of byte 1 in its row.
    return (mask[y * maskRow + x / 8] >> (7 - (x % 8))) & 1;
  };
  for (uint32_t y = 0; y < hgt; ++y)
    for (uint32_t x = 0; x < w; ++x)
      if (masked(x, y)) {
        AlphaSet(int32_t(x), int32_t(y), 0);
        needAlpha = true;
      }
  // An alpha channel made only for the mask is dropped again when no bit was set.
  if (!needAlpha) AlphaDelete();

  // For 24-bit images, if every masked pixel has one colour, that colour becomes the transparent
  // colour and alpha is dropped; the scan stops at the first differing pixel.
  if (c == 24) {
    bool any = false, same = true;
    RGBQUAD first{};
    for (uint32_t y = 0; y < hgt && same; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        if (!masked(x, y)) continue;
        RGBQUAD px = GetPixelColor(int32_t(x), int32_t(y), false);
        if (!any) {
          first = px;
          any = true;
        } else if (px.rgbBlue != first.rgbBlue || px.rgbGreen != first.rgbGreen ||
                   px.rgbRed != first.rgbRed) {
          same = false;
          break;
        }
      }
    if (any && same) {
      SetTransColor(first);
      SetTransIndex(0);
      AlphaDelete();
    }
  } else if (c <= 8) {
    // For paletted images, the first palette entry no pixel uses is painted into every masked
    // pixel and becomes the transparent index. Alpha is dropped whenever such an entry exists,
    // even if nothing was masked.
    bool used[256] = {};
    for (uint32_t y = 0; y < hgt; ++y)
      for (uint32_t x = 0; x < w; ++x) used[GetPixelIndex(int32_t(x), int32_t(y))] = true;
    for (uint32_t i = 0; i < head.biClrUsed; ++i) {
      if (used[i]) continue;
      bool any = false;
      for (uint32_t y = 0; y < hgt; ++y)
        for (uint32_t x = 0; x < w; ++x)
          if (masked(x, y)) {
            SetPixelIndex(int32_t(x), int32_t(y), static_cast<uint8_t>(i));
            any = true;
          }
      if (any) SetTransIndex(int32_t(i));
      AlphaDelete();
      break;
    }
  }
  return true;
}
