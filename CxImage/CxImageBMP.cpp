/*
 * Decodes Windows and OS/2 bitmaps, with or without the 14-byte file header, into a CxImage.
 * Decode reads the file header and hands the info header to DibReadBitmapInfo. It refuses sizes,
 * depths and codings it cannot read and pixel data that cannot fit in the file, then creates the
 * picture, loads the palette and reads the rows by depth. 8-bit and 4-bit run-length data go
 * through RleDecode8 and RleDecode4, and m_core, set while reading the header, chooses 3- or
 * 4-byte palette entries.
 */
#include "CxImage/CxImageBMP.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "CxImage/CxImageRead.h"

using cxread::le16;
using cxread::le32;

// Reads the info header from the current position and leaves the stream just past it. The size
// field picks the form: 12 is the OS/2 core header with 16-bit fields, and 40 and 64 pass as read.
// Any other size of at least 40 passes only for one plane, no compression and no colour count,
// with an image size that matches its padded rows.
bool CxImageBMP::DibReadBitmapInfo(CxFile* fh, BITMAPINFOHEADER* pdib) {
  if (!fh || !pdib) return false;
  uint8_t b[40];
  if (!cxread::readAll(fh, b, 4)) return false;
  const uint32_t size = le32(b);
  m_core = false;
  std::memset(pdib, 0, sizeof(*pdib));
  pdib->biSize = size;
  if (size == 12) {
    if (!cxread::readAll(fh, b + 4, 8)) return false;
    m_core = true;
    pdib->biWidth = le16(b + 4);
    pdib->biHeight = le16(b + 6);
    pdib->biPlanes = le16(b + 8);
    pdib->biBitCount = le16(b + 10);
    return true;
  }
  // Sizes below 40 other than 12 are refused, as is a short read.
  if (size < 40 || !cxread::readAll(fh, b + 4, 36)) return false;
  pdib->biWidth = static_cast<int32_t>(le32(b + 4));
  pdib->biHeight = static_cast<int32_t>(le32(b + 8));
  pdib->biPlanes = le16(b + 12);
  pdib->biBitCount = le16(b + 14);
  pdib->biCompression = le32(b + 16);
  pdib->biSizeImage = le32(b + 20);
  pdib->biXPelsPerMeter = static_cast<int32_t>(le32(b + 24));
  pdib->biYPelsPerMeter = static_cast<int32_t>(le32(b + 28));
  pdib->biClrUsed = le32(b + 32);
  pdib->biClrImportant = le32(b + 36);
  if (size == 40) return true;
  if (size != 64) {
    // Newer headers pass only when they describe a plain uncompressed bitmap.
    const __int128 rowBytes = (__int128{pdib->biBitCount} * pdib->biWidth + 31) / 32 * 4;
    const __int128 h = pdib->biHeight;
    if (__int128{pdib->biSizeImage} != h * rowBytes || pdib->biPlanes != 1 ||
        pdib->biCompression != BI_RGB || pdib->biClrUsed != 0)
      return false;
  }
  // Skips the header bytes beyond the 40 already read, landing on the palette or masks; a 64-byte
  // header skips 24.
  return fh->Seek(static_cast<int32_t>(size - 40), SEEK_CUR);
}

bool CxImageBMP::Decode(CxFile* hFile) {
  if (!hFile) return false;
  auto fail = [this](const char* text) {
    SetLastError(text);
    return false;
  };
  // The start offset anchors both the data offset and the rewind used when there is no file
  // header.
  const int32_t off = hFile->Tell();
  uint8_t fh[14];
  if (off < 0 || !cxread::readAll(hFile, fh, 14)) return fail("Not a BMP");
  uint32_t bfOffBits = le32(fh + 10);
  // Without the 'BM' signature the stream is taken as a bare DIB: it is rewound to where the file
  // header was expected, and the pixels are taken to follow the palette.
  if (fh[0] != 'B' || fh[1] != 'M') {
    bfOffBits = 0;
    if (!hFile->Seek(off, SEEK_SET)) return fail("Not a BMP");
  }

  BITMAPINFOHEADER bmpHeader;
  if (!DibReadBitmapInfo(hFile, &bmpHeader)) return fail("Error reading BMP info");
  // Sizes the header cannot honestly have: refused before anything is allocated.
  if (bmpHeader.biWidth <= 0 || bmpHeader.biHeight == 0 || bmpHeader.biHeight == INT32_MIN)
    return fail("Error reading BMP info");
  // A negative height marks top-down rows; INT32_MIN was refused above because negating it
  // overflows.
  const bool topDown = bmpHeader.biHeight < 0;
  if (topDown) bmpHeader.biHeight = -bmpHeader.biHeight;
  const uint32_t bits = bmpHeader.biBitCount;
  // A depth whose pixels this decoder does not read would give a blank picture of any size.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail("Error reading BMP info");
  // Both are positive here, so the widened values are exact for the size checks below.
  const uint64_t w = static_cast<uint32_t>(bmpHeader.biWidth);
  const uint64_t h = static_cast<uint32_t>(bmpHeader.biHeight);
  if (bmpHeader.biSizeImage == 0) {
    // A missing image size is derived from the padded rows and clamped to 32 bits: 24 bits, width
    // 3, height 2 gives 12*2 = 24.
    const uint64_t n = ((bits * w + 31) & ~uint64_t{31}) / 8 * h;
    bmpHeader.biSizeImage = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  }
  // A missing colour count means the full table for the depth, 256 for 8 bits.
  if (bmpHeader.biClrUsed == 0 && bits <= 8) bmpHeader.biClrUsed = 1u << bits;

  // A coding the decoder cannot read is refused before the picture is made. Each run-length code
  // is made for one depth: bytes (1) for 8 bits, nibbles (2) for 4; bit fields (3) for 16 and 32.
  const uint32_t compression = bmpHeader.biCompression;
  const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  const bool fields = compression == 3 && (bits == 16 || bits == 32);
  // Depths up to 8 allow only their own run-length code and 16 and 32 only bit fields, so 24-bit
  // data must be uncompressed.
  if (bits <= 8 && compression != 0 && !rle) return fail("compression type not supported");
  if (bits > 8 && compression != 0 && !fields) return fail("unknown compression");

  // Every picture has pixels, so they must start inside the file: at the offset, or without one
  // right after the palette (or the 16-bit masks).
  const int64_t size = hFile->Size();
  int64_t start = off + int64_t{bfOffBits};
  // Every bare DIB takes this branch. Palette entries count 3 bytes after a core header and 4
  // otherwise.
  if (bfOffBits == 0) {
    const uint64_t palette = bits <= 8 ? uint64_t{bmpHeader.biClrUsed} * (m_core ? 3 : 4) : 0;
    start = hFile->Tell() + int64_t(palette) + (bits == 16 && fields ? 12 : 0);
  }
  // An unknown size, Size answering -1, skips this check and the next.
  if (size >= 0 && start >= size) return fail("Error reading BMP info");

  // Uncompressed pixels must be in the file before a picture of their size is made.
  const uint64_t fileRow = (uint64_t{bits} * w + 31) / 32 * 4;
  // Dividing the file size by the height keeps the product from overflowing: 1000 rows of 4 bytes
  // pass at 4000 bytes and fail at 3999.
  if (!rle && size >= 0 && fileRow > uint64_t(size) / h) return fail("Error reading BMP info");

  // Only a header that passes every check of the full decode gives its dimensions: anything else
  // is not a BMP.
  if (info.nEscape == -1) {
    head.biWidth = bmpHeader.biWidth;
    head.biHeight = bmpHeader.biHeight;
    SetLastError("output dimensions returned");
    return true;
  }

  // Create rounds 16 and 32 bits up to 24, so every true-colour file ends up with 3-byte pixels;
  // it also applies the memory limit and the pixel budget.
  if (!Create(bmpHeader.biWidth, bmpHeader.biHeight, bits, CXIMAGE_FORMAT_BMP))
    return fail("Can't allocate memory");

  head.biXPelsPerMeter = bmpHeader.biXPelsPerMeter;
  head.biYPelsPerMeter = bmpHeader.biYPelsPerMeter;
  // Pixels per metre back to dots per inch: 3780 gives floor(96.012+0.5) = 96. These are set
  // directly, so zero or negative file values are kept rather than replaced by 96.
  info.xDPI = static_cast<int32_t>(std::floor(bmpHeader.biXPelsPerMeter * 0.0001 * 254 + 0.5));
  info.yDPI = static_cast<int32_t>(std::floor(bmpHeader.biYPelsPerMeter * 0.0001 * 254 + 0.5));

  // Any other non-zero escape cancels here or after the palette, and the created picture is kept.
  if (info.nEscape) return fail("Cancelled");

  RGBQUAD* pRgb = GetPalette();
  if (pRgb) {
    // Only as many entries as the picture holds; the rest of the file's table is skipped.
    const uint32_t entry = m_core ? 3 : 4;
    // head.biClrUsed is the full table for the depth, so a file claiming more colours reads at
    // most 256 entries into the fixed buffer.
    const uint32_t n = std::min(bmpHeader.biClrUsed, head.biClrUsed);
    uint8_t raw[256 * 4] = {};
    const size_t got = hFile->Read(raw, 1, size_t{n} * entry);
    // A short read fills only the complete entries; the rest stay as Create zeroed them.
    for (uint32_t i = 0; i < n && (i + 1) * entry <= got; ++i)
      pRgb[i] = RGBQUAD{raw[i * entry], raw[i * entry + 1], raw[i * entry + 2], 0};
    // The skip is capped at INT32_MAX so the 32-bit Seek offset cannot wrap.
    if (bmpHeader.biClrUsed > n)
      hFile->Seek(static_cast<int32_t>(std::min<uint64_t>(uint64_t{bmpHeader.biClrUsed - n} * entry,
                                                          INT32_MAX)),
                  SEEK_CUR);
  }

  if (info.nEscape) return fail("Cancelled");

  // Without an offset the stream is already where the pixels start.
  auto seekData = [&]() {
    if (bfOffBits != 0) hFile->Seek(static_cast<int32_t>(off + int64_t{bfOffBits}), SEEK_SET);
  };
  switch (bits) {
    case 16: {
      // Default masks, used when the file gives none and also when reading the masks comes up
      // short.
      uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
      if (compression == 3) {
        uint8_t m[12];
        if (cxread::readAll(hFile, m, 12)) {
          masks[0] = le32(m);
          masks[1] = le32(m + 4);
          masks[2] = le32(m + 8);
        }
      }
      seekData();
      // 16-bit rows take 4 bytes per two pixels, so width 3 gives 8 bytes; they are read straight
      // into the picture's rows, and Bitfield2RGB converts them from there.
      hFile->Read(info.pImage, 1, static_cast<size_t>(h * ((w + 1) / 2) * 4));
      Bitfield2RGB(info.pImage, static_cast<uint16_t>(masks[0]), static_cast<uint16_t>(masks[1]),
                   static_cast<uint16_t>(masks[2]), 16);
      break;
    }
    case 1:
    case 4:
    case 8:
      seekData();
      // Run-length codes write into the zeroed rows, and pixels they never reach stay at index 0.
      if (compression == 1) RleDecode8(hFile);
      else if (compression == 2) RleDecode4(hFile);
      else hFile->Read(info.pImage, 1, head.biSizeImage);
      break;
    case 24:
      seekData();
      // 24-bit rows have the file's layout, so one read fills them; a short file leaves the rest
      // black.
      hFile->Read(info.pImage, 1, head.biSizeImage);
      break;
    case 32: {
      seekData();
      // 32-bit rows need no padding, w*4 bytes each; they are larger than the 24-bit rows, so they
      // go to a separate zeroed buffer first.
      const size_t n = static_cast<size_t>(h * w * 4);
      uint8_t* buf = static_cast<uint8_t*>(std::calloc(n, 1));
      if (!buf) return fail("can't allocate memory");
      hFile->Read(buf, 1, n);
      Bitfield2RGB(buf, 0, 0, 0, 32);
      std::free(buf);
      break;
    }
    default: break;
  }
  // Top-down files are flipped so their rows end up bottom-up like every other picture.
  if (topDown) Flip();
  return true;
}

// Decodes 8-bit run-length codes. A non-zero count repeats the next byte. After a zero byte, 0
// ends a line, 1 ends the picture, 2 moves by the next two bytes, and larger values copy that many
// literal bytes. A failed read stops the decoding and keeps what was written.
void CxImageBMP::RleDecode8(CxFile* hFile) {
  const size_t eff = info.dwEffWidth, height = head.biHeight, size = head.biSizeImage;
  size_t c = 0;        // column in bytes
  int64_t r = 0;       // row asked for
  size_t row = 0;      // row written
  // A row outside the picture keeps the last row chosen, so codes beyond the top write into that
  // row rather than beyond the block.
  auto select = [&] {
    if (r >= 0 && r < int64_t(height)) row = size_t(r);
  };
  for (;;) {
    const int n = hFile->GetC();
    if (n < 0) return;
    if (n == 0) {
      const int m = hFile->GetC();
      if (m < 0) return;
      if (m == 0) {
        c = 0;
        ++r;
      } else if (m == 1) {
        return;
      } else if (m == 2) {
        const int dx = hFile->GetC(), dy = hFile->GetC();
        if (dx < 0 || dy < 0) return;
        c += dx;
        r += dy;
      } else {
        select();
        for (int i = 0; i < m; ++i) {
          const int v = hFile->GetC();
          if (v < 0) return;
          const size_t at = row * eff + c + i;
          // Literals are written only within the rows' bytes, so a long run can spill into
          // following rows but never past the block.
          if (c + i < eff * height && at < size) info.pImage[at] = static_cast<uint8_t>(v);
        }
        // An odd literal run carries one pad byte: 3 literals take 4 bytes.
        if (m & 1 && hFile->GetC() < 0) return;
        c += m;
      }
    } else {
      select();
      const int v = hFile->GetC();
      if (v < 0) return;
      for (int i = 0; i < n; ++i) {
        // A repeated run that reaches the end of the row ends the whole decoding.
        if (c >= eff) return;
        info.pImage[row * eff + c] = static_cast<uint8_t>(v);
        ++c;
      }
    }
  }
}

// Uses the same codes as RleDecode8 with nibble pixels: the high half of a byte is written with
// the low half cleared, then the low half is or-ed in and the column moves to the next byte.
void CxImageBMP::RleDecode4(CxFile* hFile) {
  const size_t eff = info.dwEffWidth, height = head.biHeight, size = head.biSizeImage;
  size_t c = 0;
  int64_t r = 0;
  size_t row = 0;
  bool high = true;
  auto select = [&] {
    if (r >= 0 && r < int64_t(height)) row = size_t(r);
  };
  // Gives null for a position outside the rows, so that nibble is dropped while the walk goes on.
  auto at = [&](size_t col) -> uint8_t* {
    const size_t i = row * eff + col;
    return (col < eff * height && i < size) ? info.pImage + i : nullptr;
  };
  for (;;) {
    const int n = hFile->GetC();
    if (n < 0) return;
    if (n == 0) {
      const int m = hFile->GetC();
      if (m < 0) return;
      if (m == 0) {
        c = 0;
        ++r;
        high = true;
      } else if (m == 1) {
        return;
      } else if (m == 2) {
        const int dx = hFile->GetC(), dy = hFile->GetC();
        if (dx < 0 || dy < 0) return;
        // The horizontal move is halved to bytes, so an odd move drops its half pixel and the
        // nibble side stays as it was.
        c += dx / 2;
        r += dy;
      } else {
        int b = hFile->GetC();
        if (b < 0) return;
        select();
        for (int i = 0; i < m; ++i) {
          if (uint8_t* p = at(c)) {
            if (high) *p = static_cast<uint8_t>(b & 0xF0);
            else *p |= static_cast<uint8_t>(b & 0x0F);
          }
          if (!high) {
            // Each literal byte holds two pixels, and the next byte is read only when more pixels
            // follow: 3 literals read 2 bytes.
            if (i != m - 1) {
              b = hFile->GetC();
              if (b < 0) return;
            }
            ++c;
          }
          high = !high;
        }
        // Literal bytes are padded to an even count: 3 pixels use 2 bytes and need no pad, while 5
        // use 3 bytes plus one pad.
        if (((m + 1) / 2) & 1 && hFile->GetC() < 0) return;
      }
    } else {
      select();
      const int b = hFile->GetC();
      if (b < 0) return;
      // A run alternates the byte's two nibbles, high first: 0x12 with count 3 gives 1, 2, 1.
      for (int i = 0; i < n; ++i) {
        if (uint8_t* p = at(c)) {
          if (high) *p = static_cast<uint8_t>(b & 0xF0);
          else *p |= static_cast<uint8_t>(b & 0x0F);
        }
        if (!high) ++c;
        high = !high;
      }
    }
  }
}
