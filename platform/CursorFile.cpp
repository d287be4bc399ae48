/*
 * Decodes the first image of a .cur cursor into 32-bit ARGB pixels, top row first. readCursor
 * checks the directory entry and the info header. It also checks that the palette, the colour rows
 * and the AND mask all fit inside the image's bytes before reading any pixel, then combines colour
 * and mask pixel by pixel. loadCursorFile reads the bytes through the game's path handling and
 * passes them on. out is replaced only on success.
 */
#include "platform/CursorFile.h"

#include <cstdio>

#include "platform/Path.h"

namespace pf {
namespace {

uint32_t le(std::string_view b, size_t at, size_t n) {
  uint32_t v = 0;
  // Little-endian value of n bytes; callers check the bounds first.
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool readCursor(std::string_view b, CursorImage& out, std::string* error) {
  // Directory: reserved 0, type 2 (cursor), image count; then 16-byte entries.
  if (b.size() < 6 + 16) return fail(error, "too short for a cursor");
  if (le(b, 0, 2) != 0 || le(b, 2, 2) != 2) return fail(error, "not a cursor file");
  if (le(b, 4, 2) == 0) return fail(error, "no image");
  const size_t e = 6;
  // Only the first directory entry is read; its fields at 4 and 6 are taken as the hotspot.
  int hotX = static_cast<int>(le(b, e + 4, 2));
  int hotY = static_cast<int>(le(b, e + 6, 2));
  uint32_t size = le(b, e + 8, 4), offset = le(b, e + 12, 4);
  // Two comparisons, so offset + size cannot overflow.
  if (offset > b.size() || size > b.size() - offset) return fail(error, "image past the end");
  std::string_view img = b.substr(offset, size);

  if (img.size() >= 8 && img.substr(1, 3) == "PNG") return fail(error, "PNG cursors are not read");
  if (img.size() < 40) return fail(error, "image too short");
  uint32_t hdr = le(img, 0, 4);
  int32_t w = static_cast<int32_t>(le(img, 4, 4));
  int32_t h2 = static_cast<int32_t>(le(img, 8, 4));  // XOR and AND masks stacked
  uint32_t bits = le(img, 14, 2), compression = le(img, 16, 4), used = le(img, 32, 4);
  if (hdr < 40 || hdr > img.size()) return fail(error, "bad info header");
  // The stored height covers both masks, so it must be even. Example: 64 gives 32 rows.
  if (w <= 0 || w > 256 || h2 <= 0 || h2 > 512 || h2 % 2) return fail(error, "bad size");
  if (compression != 0) return fail(error, "compressed cursors are not read");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return fail(error, "bad bit count");
  const int h = h2 / 2;
  size_t colours = 0;
  if (bits <= 8) {
    // A colour count of 0 means the full palette for the bit depth, for example 16 at 4 bits.
    colours = used ? used : (1u << bits);
    if (colours > (1u << bits)) return fail(error, "bad palette size");
  }
  const size_t xorStride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  const size_t andStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  // The palette has 4 bytes per entry, then the colour rows, then the 1-bit mask rows. Example:
  // width 32 at 1 bit gives strides of 4 and 4.
  const size_t palAt = hdr, xorAt = palAt + colours * 4, andAt = xorAt + xorStride * h;
  if (andAt + andStride * h > img.size()) return fail(error, "pixels past the end");

  CursorImage c;
  c.width = w;
  c.height = h;
  // A hotspot outside the image falls back to 0.
  c.hotX = hotX < w ? hotX : 0;
  c.hotY = hotY < h ? hotY : 0;
  c.argb.resize(static_cast<size_t>(w) * h);
  bool anyAlpha = false;
  std::vector<bool> masked(c.argb.size());
  for (int y = 0; y < h; ++y) {
    size_t row = static_cast<size_t>(h - 1 - y);  // rows are stored bottom-up
    for (int x = 0; x < w; ++x) {
      size_t at = xorAt + row * xorStride;
      uint32_t rgb, a = 0xFF;
      if (bits == 32) {
        uint32_t p = le(img, at + x * 4, 4);
        rgb = p & 0xFFFFFF;
        a = p >> 24;
        if (a) anyAlpha = true;
      } else if (bits == 24) {
        rgb = le(img, at + x * 3, 3);
      } else {
        // Example: 4 bits at x 3 reads byte 1 with shift 8 - 4 - 4 = 0, the low nibble.
        unsigned char byte = static_cast<unsigned char>(img[at + (x * bits) / 8]);
        unsigned shift = 8 - bits - (x * bits) % 8;
        size_t index = (byte >> shift) & ((1u << bits) - 1);
        // An index past the palette gives black.
        rgb = index < colours ? le(img, palAt + index * 4, 3) : 0;
      }
      bool transparent = (static_cast<unsigned char>(img[andAt + row * andStride + x / 8]) >> (7 - x % 8)) & 1;
      size_t i = static_cast<size_t>(y) * w + x;
      masked[i] = transparent;
      if (transparent) {
        // Mask set: the screen shows through, or is inverted where the colour is not black.
        // An inverted pixel cannot be drawn here; black keeps the shape visible.
        c.argb[i] = rgb ? 0xFF000000u : 0;
      } else {
        c.argb[i] = (a << 24) | rgb;
      }
    }
  }
  // A 32-bit image without any alpha relies on the mask alone.
  if (bits == 32 && !anyAlpha)
    for (size_t i = 0; i < c.argb.size(); ++i)
      if (!masked[i]) c.argb[i] |= 0xFF000000u;
  out = std::move(c);
  return true;
}

bool loadCursorFile(std::string_view gamePath, CursorImage& out, std::string* error) {
  std::FILE* f = openFile(gamePath, "rb");
  if (!f) return fail(error, "no cursor file");
  std::string bytes;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (1u << 20)) bytes.append(buf, n);
  std::fclose(f);
  return readCursor(bytes, out, error);
}

}  // namespace pf
