/*
 * Decodes Windows BMP bytes, from a game file, a resource library or memory, into the Bitmap's
 * top-row-first RGB buffer. readLayout parses and bounds-checks every header field, so checkBmp
 * and loadBmp share one validation. loadBmp then copies the palette and fills a zeroed output
 * through a put helper that flips bottom-up rows, either by playing RLE codes or by walking padded
 * rows. Every load starts with clear(), so a failure leaves the bitmap empty. Only assign() sets
 * the size, and it refuses a buffer whose length does not match.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/FileIo.h"

namespace pf {

namespace {

// Little-endian reads, as BMP stores its fields; callers check the bounds before reading.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// A channel of a bit-field pixel, widened to 8 bits by a shift (the low bits zero).
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  // Example: mask 0x03E0 gives shift 5 and bits 5, so get widens a 5-bit value of 31 to 31 << 3 =
  // 248; a channel wider than 8 bits keeps only its top 8.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t get(uint32_t v) const {
    // A zero mask makes the constructor stop early, so the channel always reads as 0.
    if (!mask) return 0;
    uint32_t c = (v & mask) >> shift;
    return static_cast<uint8_t>(bits >= 8 ? c >> (bits - 8) : c << (8 - bits));
  }
};

}  // namespace

void Bitmap::assign(int w, int h, std::vector<uint8_t> rgb) {
  // A non-positive side or a length other than w * h * 3 empties the bitmap instead, so pixel()
  // only ever indexes a buffer of the stated size.
  if (w <= 0 || h <= 0 || rgb.size() != static_cast<size_t>(w) * h * 3) {
    clear();
    return;
  }
  width_ = w;
  height_ = h;
  rgb_ = std::move(rgb);
}

void Bitmap::clear() {
  width_ = height_ = 0;
  rgb_.clear();
}

bool Bitmap::loadFromFile(std::string_view gamePath, std::string* error) {
  clear();
  std::string bytes;
  if (!readFile(gamePath, bytes, 256u << 20)) return fail(error, "cannot read the file");
  return loadBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

bool Bitmap::loadFromResourceName(HResLib lib, std::string_view name, std::string* error) {
  clear();
  std::string bytes;
  if (!findResBitmap(lib, name, bytes)) return fail(error, "no such resource");
  return loadBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

namespace {

// What a BMP's headers say, checked against the file's bytes: everything but the pixels.
struct BmpLayout {
  int64_t w = 0, h = 0;
  int bpp = 0;
  bool topDown = false, core = false, rle8 = false, rle4 = false;
  Channel rc, gc, bc;     // 16 and 32 bits
  size_t palStart = 0;    // 8 bits and fewer: where the palette starts
  uint32_t palCount = 0;  // and how many entries are read
  uint32_t offBits = 0;   // where the pixels start
};

bool readLayout(const uint8_t* data, size_t size, BmpLayout& l, std::string* error) {
  // The 14-byte file header and at least the 12-byte core header must be present before any field
  // is read.
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return fail(error, "not a BMP file");
  l.offBits = u32(data + 10);
  const uint8_t* ih = data + 14;
  uint32_t hdrSize = u32(ih);
  // size is at least 26 here, so size - 14 cannot wrap.
  if (hdrSize < 12 || hdrSize > size - 14) return fail(error, "bad header size");
  uint32_t compression = 0, clrUsed = 0;
  // Headers shorter than 40 bytes use the core layout: 16-bit sides and no compression or
  // colour-count fields.
  l.core = hdrSize < 40;
  if (l.core) {
    l.w = u16(ih + 4);
    // The height is read as signed, so a negative value can mark a top-down picture.
    l.h = static_cast<int16_t>(u16(ih + 6));
    l.bpp = u16(ih + 10);
  } else {
    l.w = static_cast<int32_t>(u32(ih + 4));
    l.h = static_cast<int32_t>(u32(ih + 8));
    l.bpp = u16(ih + 14);
    compression = u32(ih + 16);
    clrUsed = u32(ih + 32);
  }
  l.topDown = l.h < 0;
  if (l.topDown) l.h = -l.h;
  const int64_t w = l.w, h = l.h;
  const int bpp = l.bpp;
  // With each side at most 16384, the 64-bit product cannot overflow; with at most 2^24 pixels,
  // the output is at most 48 MiB.
  if (w <= 0 || h <= 0 || w > Bitmap::kMaxSide || h > Bitmap::kMaxSide ||
      w * h > Bitmap::kMaxPixels)
    return fail(error, "bad size");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return fail(error, "bad bit count");
  l.rle8 = compression == 1;
  l.rle4 = compression == 2;
  bool fields = compression == 3;
  if (compression > 3 || (l.rle8 && bpp != 8) || (l.rle4 && bpp != 4) ||
      (fields && bpp != 16 && bpp != 32))
    return fail(error, "unsupported compression");
  // A negative height is refused together with RLE compression.
  if ((l.rle8 || l.rle4) && l.topDown) return fail(error, "top-down RLE");

  // Bit-field masks: inside a longer header, or right after the 40-byte one.
  l.palStart = 14 + hdrSize;
  if (fields) {
    // A header of 52 bytes or more holds the masks at offset 40; otherwise they follow the header
    // and push the palette 12 bytes further on.
    size_t at = hdrSize >= 52 ? 14 + 40 : 14 + hdrSize;
    if (at + 12 > size) return fail(error, "truncated masks");
    l.rc = Channel(u32(data + at));
    l.gc = Channel(u32(data + at + 4));
    l.bc = Channel(u32(data + at + 8));
    if (hdrSize < 52) l.palStart += 12;
  } else if (bpp == 16) {
    l.rc = Channel(0x7C00);
    l.gc = Channel(0x03E0);
    l.bc = Channel(0x001F);
  } else if (bpp == 32) {
    l.rc = Channel(0xFF0000);
    l.gc = Channel(0x00FF00);
    l.bc = Channel(0x0000FF);
  }

  if (bpp <= 8) {
    // Example: 4 bits with a colour count of 0 gives 16 entries; a count of 1000 is cut to 256,
    // the size of the table loadBmp fills.
    l.palCount = std::min<uint32_t>(clrUsed ? clrUsed : (1u << bpp), 256);
    size_t entry = l.core ? 3 : 4;
    // Checked by division, so palCount * entry cannot overflow.
    if (l.palStart > size || l.palCount > (size - l.palStart) / entry)
      return fail(error, "truncated palette");
  }
  if (l.offBits < 14 + hdrSize || l.offBits >= size) return fail(error, "bad pixel offset");
  if (!l.rle8 && !l.rle4) {
    // Rows are padded to 4 bytes. Example: width 5 at 24 bits is 15 bytes of pixels, a stride of
    // 16, and 15 bytes needed for the last row.
    size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    // The last row needs only its pixels, not its padding.
    size_t lastRow = (static_cast<size_t>(w) * bpp + 7) / 8;
    if (size - l.offBits < stride * (h - 1) + lastRow) return fail(error, "truncated pixel data");
  }
  return true;
}

}  // namespace

bool Bitmap::checkBmp(const uint8_t* data, size_t size, std::string* error) {
  BmpLayout l;
  return readLayout(data, size, l, error);
}

bool Bitmap::loadBmp(const uint8_t* data, size_t size, std::string* error) {
  clear();
  BmpLayout l;
  if (!readLayout(data, size, l, error)) return false;
  const int bpp = l.bpp;
  const bool topDown = l.topDown, rle8 = l.rle8, rle4 = l.rle4;
  const Channel &rc = l.rc, &gc = l.gc, &bc = l.bc;
  // Zero-initialised, so indexes past palCount read as black.
  std::array<std::array<uint8_t, 3>, 256> pal{};
  const size_t entry = l.core ? 3 : 4;
  for (uint32_t i = 0; i < l.palCount; ++i) {
    const uint8_t* e = data + l.palStart + i * entry;
    // Palette entries are stored blue, green, red.
    pal[i] = {e[2], e[1], e[0]};
  }
  const uint8_t* px = data + l.offBits;
  size_t avail = size - l.offBits;

  int W = static_cast<int>(l.w), H = static_cast<int>(l.h);
  std::vector<uint8_t> out(static_cast<size_t>(W) * H * 3, 0);
  auto put = [&](int x, int fileRow, const std::array<uint8_t, 3>& c) {
    // Example: with H 10 in a bottom-up file, file row 0 lands on y 9.
    int y = topDown ? fileRow : H - 1 - fileRow;
    uint8_t* d = out.data() + (static_cast<size_t>(y) * W + x) * 3;
    d[0] = c[0];
    d[1] = c[1];
    d[2] = c[2];
  };

  if (rle8 || rle4) {
    // Pixels that the codes skip or never reach keep palette entry 0.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) put(x, y, pal[0]);
    size_t i = 0;
    int x = 0, row = 0;
    auto idx = [&](int v) -> const std::array<uint8_t, 3>& { return pal[v & 0xFF]; };
    // Each code needs two bytes. Decoding ends at the end of the data, after the last row, or at
    // the end-of-bitmap escape.
    while (i + 1 < avail && row < H) {
      uint8_t n = px[i], v = px[i + 1];
      i += 2;
      // Encoded run: n copies of v. RLE4 alternates the high and low nibble, so n 5 with v 0x12
      // gives 1, 2, 1, 2, 1.
      if (n > 0) {
        for (int k = 0; k < n; ++k, ++x) {
          int c = rle8 ? v : ((k & 1) ? (v & 0x0F) : (v >> 4));
          // Pixels past the right edge are dropped, not wrapped to the next row.
          if (x < W) put(x, row, idx(c));
        }
      } else if (v == 0) {
        x = 0;
        ++row;
      } else if (v == 1) {
        break;
      } else if (v == 2) {
        // Delta: the next two bytes move x right and the row up. A row past H ends the loop; an x
        // past W drops the pixels that follow.
        if (i + 1 >= avail) break;
        x += px[i];
        row += px[i + 1];
        i += 2;
      } else {
        // Absolute mode: v literal indexes, two per byte in RLE4. Example: v 5 needs 3 bytes, and
        // the step is padded to 4.
        size_t bytes = rle8 ? v : (v + 1u) / 2;
        // Only a cut-off literal run fails; every other early end keeps what was drawn.
        if (i + bytes > avail) return fail(error, "truncated RLE data");
        for (int k = 0; k < v; ++k, ++x) {
          int c = rle8 ? px[i + k] : ((k & 1) ? (px[i + k / 2] & 0x0F) : (px[i + k / 2] >> 4));
          if (x < W) put(x, row, idx(c));
        }
        i += (bytes + 1) & ~size_t{1};
      }
    }
    assign(W, H, std::move(out));
    return true;
  }

  size_t stride = ((static_cast<size_t>(W) * bpp + 31) / 32) * 4;
  for (int r = 0; r < H; ++r) {
    const uint8_t* s = px + stride * r;
    for (int x = 0; x < W; ++x) {
      switch (bpp) {
        // The leftmost pixel of each byte is its high bit.
        case 1: put(x, r, pal[(s[x >> 3] >> (7 - (x & 7))) & 1]); break;
        case 4: put(x, r, pal[(x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)]); break;
        case 8: put(x, r, pal[s[x]]); break;
        case 16: {
          uint32_t v = u16(s + x * 2);
          put(x, r, {rc.get(v), gc.get(v), bc.get(v)});
          break;
        }
        // 24-bit pixels are stored blue, green, red.
        case 24: put(x, r, {s[x * 3 + 2], s[x * 3 + 1], s[x * 3]}); break;
        case 32: {
          // The default 32-bit masks leave the top byte unread.
          uint32_t v = u32(s + x * 4);
          put(x, r, {rc.get(v), gc.get(v), bc.get(v)});
          break;
        }
      }
    }
  }
  assign(W, H, std::move(out));
  return true;
}

}  // namespace pf
