/*
 * Reads a TGA picture. The 18-byte header is checked, and the bytes its pixels need are measured
 * against what the stream still holds before a picture is created. The colour map is then loaded
 * and each row is expanded either as raw pixels or as run-length packets. A packet that runs past
 * the end of a row is carried into the next row as a pending packet header, a value Decode passes
 * between calls to ExpandCompressedLine. Descriptor bits finally mirror the picture and flip its
 * alpha.
 */
#include "CxImage/CxImageTGA.h"

#include "CxImage/CxImageRead.h"

using cxread::le16;

namespace {
// One pixel of the file, as blue, green, red, alpha.
bool readPixel(CxFile* f, int depth, uint8_t out[4]) {
  uint8_t b[4] = {};
  // Bytes per pixel: 1 for 8 bits, 2 for 15 or 16, otherwise 3 or 4. Unread bytes stay zero, so a
  // 24-bit pixel has alpha 0.
  const size_t n = depth == 8 ? 1 : depth <= 16 ? 2 : depth / 8;
  if (f->Read(b, 1, n) != n) return false;
  if (depth == 15 || depth == 16) {
    const uint16_t w = le16(b);
    // Each 5-bit channel moves to the top of a byte: 0x7FFF gives 0xF8 for blue, green and red.
    out[0] = static_cast<uint8_t>((w & 0x1F) << 3);
    out[1] = static_cast<uint8_t>((w >> 2) & 0xF8);
    out[2] = static_cast<uint8_t>((w >> 7) & 0xF8);
    out[3] = 255;
  } else {
    std::memcpy(out, b, 4);
  }
  return true;
}
}  // namespace

bool CxImageTGA::Decode(CxFile* hFile) {
  if (!hFile) return false;
  auto fail = [this](const char* t) {
    SetLastError(t);
    return false;
  };
  uint8_t h[18];
  if (!cxread::readAll(hFile, h, 18)) return fail("Not a TGA");
  const uint8_t idLength = h[0], cmapType = h[1], imageType = h[2];
  const uint16_t cmapLength = le16(h + 5), width = le16(h + 12), height = le16(h + 14);
  const uint8_t depth = h[16], desc = h[17];
  bool compressed;
  switch (imageType) {
    case 1: case 2: case 3: compressed = false; break;
    case 9: case 10: case 11: compressed = true; break;
    default: return fail("Unknown TGA image type");
  }
  if (width == 0 || height == 0 || depth == 0 || cmapLength > 256) return fail("bad TGA header");
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
    return fail("bad TGA header");
  if (idLength) hFile->Seek(idLength, SEEK_CUR);
  // Uncompressed pixels must be there before a picture of their size is made; a run-length file
  // needs at least one byte for every 128 pixels.
  {
    const uint64_t bpp = depth == 15 ? 2 : (depth + 7) / 8;
    // A 256x256 24-bit picture needs 196608 raw bytes, or at least 512 packets of 4 bytes each
    // (2048 bytes) when compressed.
    const uint64_t need = compressed ? (uint64_t{width} * height + 127) / 128 * (1 + bpp)
                                     : uint64_t{width} * height * bpp;
    if (!cxread::holds(hFile, need)) return fail("corrupted TGA");
  }

  if (!Create(width, height, depth, CXIMAGE_FORMAT_TGA)) return fail("TGA Create failed");
  if (depth == 32) AlphaCreate();
  if (info.nEscape) return fail("Cancelled");

  if (cmapType != 0) {
    uint8_t map[256 * 3] = {};
    hFile->Read(map, 3, cmapLength);
    for (uint32_t i = 0; i < cmapLength; ++i)
      SetPaletteColor(static_cast<uint8_t>(i), map[3 * i + 2], map[3 * i + 1], map[3 * i]);
  }
  if (imageType == 3 || imageType == 11) SetGrayPalette();

  // 255 means no packet is pending; a real leftover is at most 254.
  uint8_t rleLeftover = 255;
  for (int y = 0; y < height; ++y) {
    if (info.nEscape) return fail("Cancelled");
    if (hFile->Eof()) return fail("corrupted TGA");
    // With descriptor bit 0x20 set, file row y is written to row height-y-1.
    uint8_t* pDest = GetBits((desc & 0x20) ? height - y - 1 : y);
    if (!pDest) pDest = info.pImage;
    if (compressed)
      rleLeftover = ExpandCompressedLine(pDest, depth, hFile, width, y, rleLeftover);
    else
      ExpandUncompressedLine(pDest, depth, hFile, width, y, 0);
  }
  if (desc & 0x10) Mirror();
  if ((desc & 0x20) && AlphaIsValid()) AlphaFlip();
  return true;
}

void CxImageTGA::ExpandUncompressedLine(uint8_t* pDest, int pixelDepth, CxFile* hFile, int width,
                                        int y, int xoffset) {
  for (int x = 0; x < width; ++x) {
    uint8_t px[4];
    if (!readPixel(hFile, pixelDepth, px)) return;
    if (pixelDepth == 8) {
      pDest[x] = px[0];
    } else {
      std::memcpy(pDest + 3 * x, px, 3);
      // xoffset puts alpha in the right column when a raw packet starts mid-row; pDest already
      // points at that column.
      if (pixelDepth == 32) AlphaSet(xoffset + x, y, px[3]);
    }
  }
}

uint8_t CxImageTGA::ExpandCompressedLine(uint8_t* pDest, int pixelDepth, CxFile* hFile, int width,
                                         int y, uint8_t rleLeftover) {
  for (int x = 0; x < width;) {
    uint8_t rle;
    if (rleLeftover != 255) {
      rle = rleLeftover;
      rleLeftover = 255;
    } else if (hFile->Read(&rle, 1, 1) != 1) {
      break;
    }
    int count;
    if (rle & 0x80) {
      count = (rle & 0x7F) + 1;
      int32_t pos = -1;
      if (x + count > width) {
        // The rest of the run is stored again as a repeat header: 10 pixels with 4 columns left
        // leaves 6, stored as 6+127 = 0x85, which decodes as 6 repeats.
        rleLeftover = static_cast<uint8_t>(count - (width - x) + 127);
        pos = hFile->Tell();
        count = width - x;
      }
      uint8_t px[4];
      if (!readPixel(hFile, pixelDepth, px)) break;
      for (int i = 0; i < count; ++i) {
        if (pixelDepth == 8) {
          pDest[i] = px[0];
        } else {
          std::memcpy(pDest + 3 * i, px, 3);
          if (pixelDepth == 32) AlphaSet(x + i, y, px[3]);
        }
      }
      if (pos >= 0) hFile->Seek(pos, SEEK_SET);  // the next row reads the same pixel again
    } else {
      count = rle + 1;
      if (x + count > width) {
        // A raw remainder is stored as count-1: 10 pixels with 4 columns left stores 5, read back
        // as 6 raw pixels that continue from where the file stops now.
        rleLeftover = static_cast<uint8_t>(count - (width - x) - 1);
        count = width - x;
      }
      ExpandUncompressedLine(pDest, pixelDepth, hFile, count, y, x);
    }
    pDest += pixelDepth == 8 ? count : 3 * count;
    x += count;
  }
  return rleLeftover;
}
