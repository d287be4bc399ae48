/*
 * Decodes a ZSoft PCX picture. It checks the 128-byte header, creates an image of the matching
 * depth, and expands the whole run-length stream into one buffer of bytes-per-line times planes
 * times height. It then sets the palette and converts each scanline, bottom-up. Eight-bit files
 * with three or more planes are written as colours directly. Every other file goes through
 * PCX_UnpackPixels or PCX_PlanesToPixels, which turn a scanline into palette indices.
 */
#include "CxImage/CxImagePCX.h"

#include <cstdlib>
#include <vector>

#include "CxImage/CxImageRead.h"

using cxread::le16;

bool CxImagePCX::Decode(CxFile* hFile) {
  if (!hFile) return false;
  auto fail = [this](const char* t) {
    SetLastError(t);
    return false;
  };
  uint8_t h[128];
  if (!cxread::readAll(hFile, h, 128)) return fail("Can't read PCX image");
  if (h[0] != 10) return fail("Error: Not a PCX file");
  if (h[2] != 1) return fail("PCX file has unknown encoding scheme");
  const int bpp = h[3];
  // The fields are little-endian 16-bit values. For example, xmin 0 and xmax 639 give a width of
  // 640.
  const int32_t xmin = le16(h + 4), ymin = le16(h + 6), xmax = le16(h + 8), ymax = le16(h + 10);
  const int planes = h[65];
  const uint32_t bpl = le16(h + 66);
  if (planes > 4) return fail("Can't handle image with more than 4 planes");
  // What the decoding below can honestly work with: refused before anything is allocated.
  const int32_t width = xmax - xmin + 1, height = ymax - ymin + 1;
  // The check is done in 64 bits so the products cannot overflow. For example, a width of 640 at 1
  // bit per pixel needs bpl to be at least 80.
  if (width <= 0 || height <= 0 || planes < 1 ||
      (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) ||
      uint64_t{bpl} * 8 < uint64_t(width) * bpp)
    return fail("corrupted PCX");
  info.xDPI = le16(h + 12);
  info.yDPI = le16(h + 14);

  // Three or four 8-bit planes become 24-bit colour, and a fourth plane becomes alpha. Four 1-bit
  // planes become 16 colours. Anything else takes the file's own bit depth.
  if (planes >= 3 && bpp == 8) {
    if (!Create(width, height, 24, CXIMAGE_FORMAT_PCX)) return false;
    if (planes == 4) AlphaCreate();
  } else if (planes == 4 && bpp == 1) {
    if (!Create(width, height, 4, CXIMAGE_FORMAT_PCX)) return false;
  } else {
    if (!Create(width, height, bpp, CXIMAGE_FORMAT_PCX)) return false;
  }
  if (info.nEscape) return fail("Cancelled");

  // Every byte of a run-length stream gives at most 63 bytes of data.
  const uint64_t total = uint64_t{bpl} * planes * height;
  // For example, 630000 bytes of data require the file to hold at least 10000 more bytes before
  // the buffer is allocated.
  if (!cxread::holds(hFile, total / 63)) return fail("corrupted PCX");
  std::vector<uint8_t> data;
  try {
    // resize throws on failure, and the catch turns that into an ordinary error.
    data.resize(total);
  } catch (...) {
    return fail("CxImage::Create can't allocate memory");
  }
  uint64_t n = total;
  uint8_t* p = data.data();
  while (n > 0) {
    const int c = hFile->GetC();
    if (c < 0) return fail("corrupted PCX");
    // A byte with its top two bits set is a run: its low six bits (0 to 63) give the count, and
    // the next byte is the value. For example, 0xC5 0x20 writes five bytes of 0x20. A count of 0
    // uses up two bytes and writes nothing.
    if ((c & 0xC0) == 0xC0) {
      const uint32_t count = c & 0x3F;
      const int v = hFile->GetC();
      if (v < 0) return fail("corrupted PCX");
      // Refusing a run longer than what is left keeps memset inside data.
      if (count > n) return fail("repeat count spans end of image");
      std::memset(p, v, count);
      p += count;
      n -= count;
    } else {
      *p++ = static_cast<uint8_t>(c);
      --n;
    }
  }

  rgb_color pal[256] = {};
  // The header palette starts at offset 16 and holds 16 RGB triples.
  for (int i = 0; i < 16; ++i) pal[i] = rgb_color{h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]};
  if (bpp == 8 && planes == 1) {
    // A 256-colour file keeps its palette after the pixel data: a byte of 12, then 768 bytes,
    // three per entry.
    const int sig = hFile->GetC();
    if (sig != 12) return fail("bad color map signature");
    if (!cxread::readAll(hFile, pal, 768)) return fail("bad color map signature");
  }
  // Monochrome files always get black and white, whatever the header holds.
  if (bpp == 1 && planes == 1) {
    pal[0] = rgb_color{0, 0, 0};
    pal[1] = rgb_color{255, 255, 255};
  }
  // Passes as many entries as Create put in head.biClrUsed.
  SetPalette(pal, head.biClrUsed);

  // The helpers write up to bpl*8 entries, because 1 bit per pixel gives eight per byte. Only the
  // first width entries are used.
  std::vector<uint8_t> pixels(std::max<size_t>(size_t(width), size_t(bpl) * 8) + 8);
  for (int32_t y = 0; y < height; ++y) {
    if (info.nEscape) return fail("Cancelled");
    // Each scanline stores its planes one after another, each bpl bytes long.
    const uint8_t* row = data.data() + size_t(y) * bpl * planes;
    // File rows run from top to bottom and image rows from bottom to top, so the row number is
    // flipped.
    const int32_t dy = height - 1 - y;
    if (planes >= 3 && bpp == 8) {
      for (int32_t x = 0; x < width; ++x) {
        // RGBQUAD takes blue first, so the third plane fills blue and the first fills red.
        SetPixelColor(x, dy, RGBQUAD{row[2 * bpl + x], row[bpl + x], row[x], 0});
        if (planes == 4) AlphaSet(x, dy, row[3 * bpl + x]);
      }
      continue;
    }
    const bool ok = planes == 1
                        ? PCX_UnpackPixels(pixels.data(), row, int16_t(bpl), int16_t(planes), int16_t(bpp))
                        : PCX_PlanesToPixels(pixels.data(), row, int16_t(bpl), int16_t(planes), int16_t(bpp));
    if (!ok) return false;
    for (int32_t x = 0; x < width; ++x) SetPixelIndex(x, dy, pixels[x]);
  }
  return true;
}

// Builds each index from the bits at the same position in every plane: plane i supplies bit i. For
// example, with four planes, a pixel set in planes 0 and 2 gets index 5. The planes are read one
// after another from bitplanes, each bpl bytes long.
bool CxImagePCX::PCX_PlanesToPixels(uint8_t* pixels, const uint8_t* bitplanes,
                                    int16_t bytesperline, int16_t planes, int16_t bitsperpixel) {
  if (planes > 4) {
    SetLastError("Can't handle more than 4 planes");
    return false;
  }
  if (bitsperpixel != 1) {
    SetLastError("Can't handle more than 1 bit per pixel");
    return false;
  }
  const uint16_t bpl = static_cast<uint16_t>(bytesperline);
  // Cleared first because each plane only ORs its bit in.
  std::memset(pixels, 0, size_t(bpl) * 8 / bitsperpixel);
  for (int i = 0; i < planes; ++i) {
    const uint8_t pixbit = static_cast<uint8_t>(1 << i);
    uint8_t* p = pixels;
    for (uint32_t j = 0; j < bpl; ++j) {
      const uint8_t bits = *bitplanes++;
      // The leftmost pixel is bit 0x80.
      for (int mask = 0x80; mask != 0; mask >>= 1, ++p)
        if (bits & mask) *p |= pixbit;
    }
  }
  return true;
}

// Splits each byte into 8 / bitsperpixel indices, high bits first. For example, at 4 bits 0xA3
// gives 10, then 3. Any other depth writes nothing and still returns true.
bool CxImagePCX::PCX_UnpackPixels(uint8_t* pixels, const uint8_t* bitplanes, int16_t bytesperline,
                                  int16_t planes, int16_t bitsperpixel) {
  if (planes != 1) {
    SetLastError("Can't handle packed pixels with more than 1 plane.");
    return false;
  }
  const uint16_t bpl = static_cast<uint16_t>(bytesperline);
  for (uint32_t i = 0; i < bpl; ++i) {
    const uint8_t b = bitplanes[i];
    switch (bitsperpixel) {
      case 8: *pixels++ = b; break;
      case 4:
        *pixels++ = b >> 4;
        *pixels++ = b & 0x0F;
        break;
      case 2:
        for (int s = 6; s >= 0; s -= 2) *pixels++ = (b >> s) & 3;
        break;
      case 1:
        for (int s = 7; s >= 0; --s) *pixels++ = (b >> s) & 1;
        break;
      default: break;
    }
  }
  return true;
}
