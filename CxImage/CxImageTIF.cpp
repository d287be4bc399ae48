/*
 * Decodes one page of a TIFF file through libtiff, with a CxFile behind libtiff's client
 * callbacks. Decode opens the handle with a cap on single allocations and silent message handlers,
 * keeps it in m_tif while DecodePage runs, then closes it. DecodePage selects the page in
 * info.nFrame, reads the tags, rejects files too short for their pixel count under their codec,
 * and creates the picture. Colour photometrics go through TIFFReadRGBAImage. Grey and palette
 * pages are read strip by strip or tile by tile into a band buffer, copied row by row bottom-up,
 * and finally turned by the orientation tag.
 */
#include "CxImage/CxImageTIF.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CxImage/CxImageRead.h"

namespace {

tsize_t tiffRead(thandle_t fd, tdata_t buf, tsize_t size) {
  return static_cast<tsize_t>(static_cast<CxFile*>(fd)->Read(buf, 1, static_cast<size_t>(size)));
}
tsize_t tiffWrite(thandle_t fd, tdata_t buf, tsize_t size) {
  return static_cast<tsize_t>(static_cast<CxFile*>(fd)->Write(buf, 1, static_cast<size_t>(size)));
}
toff_t tiffSeek(thandle_t fd, toff_t off, int whence) {
  CxFile* f = static_cast<CxFile*>(fd);
  // 0xFFFFFFFF is passed back unchanged without moving the stream.
  if (off == 0xFFFFFFFF) return 0xFFFFFFFF;
  // Positions are 32-bit in the stream: anything beyond is a failed seek.
  if (off > uint64_t{INT32_MAX} && whence == SEEK_SET) return static_cast<toff_t>(-1);
  const int64_t s = static_cast<int64_t>(off);
  if (s > INT32_MAX || s < INT32_MIN || !f->Seek(static_cast<int32_t>(s), whence))
    return static_cast<toff_t>(-1);
  // An absolute seek reports the offset asked for; a relative one reports where the stream ended
  // up.
  if (whence == SEEK_SET) return off;
  return static_cast<toff_t>(f->Tell());
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t fd) {
  const int32_t n = static_cast<CxFile*>(fd)->Size();
  // A stream that cannot tell its size reports 0.
  return n < 0 ? 0 : static_cast<toff_t>(n);
}
// No memory mapping is offered, so libtiff reads everything through tiffRead.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}
// Swallows each libtiff error and warning; failures reach the caller through return values and
// SetLastError.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Largest single buffer libtiff may allocate for us; pictures past the pixel limits fail first.
constexpr tmsize_t kMaxTiffAlloc = tmsize_t{1} << 30;

// How many bytes of pixels one byte of the file can give at most, by codec: PackBits repeats a
// byte 128 times for 2, an LZW code of 9 bits or more stands for at most 4096 bytes, Deflate
// shrinks by at most 1032 to 1. Other codecs have no bound worth checking (0).
uint64_t maxExpansion(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    // 32768/9 = 3640, plus one: 3641.
    case COMPRESSION_LZW: return 4096 * 8 / 9 + 1;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    default: return 0;
  }
}

// L arrives scaled to 0..255 and becomes 0..100, while a and b are signed. The result passes
// through XYZ and the sRGB curve, and each channel is clamped to 0..255.
void labToRgb(int L, int a, int b, uint8_t out[3]) {
  const double fy = (L * 100.0 / 255 + 16) / 116;
  const double X = std::pow(a * 0.002 + fy, 3) * 0.95047;
  const double Y = fy * fy * fy;
  const double Z = std::pow(fy - b * 0.005, 3) * 1.0883;
  double c[3] = {3.240479 * X - 1.53715 * Y - 0.498535 * Z,
                 -0.969256 * X + 1.875992 * Y + 0.041556 * Z,
                 0.055648 * X - 0.204043 * Y + 1.057311 * Z};
  for (int i = 0; i < 3; ++i) {
    double v = c[i] > 0.00304 ? 1.055 * std::pow(c[i], 1 / 2.4) - 0.055 : 12.92 * c[i];
    int n = static_cast<int>(v * 255);
    out[i] = static_cast<uint8_t>(std::clamp(n, 0, 255));
  }
}

}  // namespace

CxImageTIF::~CxImageTIF() {
  if (m_tif) TIFFClose(static_cast<TIFF*>(m_tif));
}

bool CxImageTIF::Decode(CxFile* hFile) {
  if (!hFile) return false;
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  if (opts) {
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxTiffAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, tiffQuiet, nullptr);
  }
  TIFF* tif = TIFFClientOpenExt("TIFF IMAGE", "rb", hFile, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap, opts);
  if (opts) TIFFOpenOptionsFree(opts);
  if (!tif) {
    SetLastError("Error encountered while opening TIFF file");
    return false;
  }
  // m_tif holds the handle only while the page is decoded. It is cleared once the handle is
  // closed, so the destructor does not close it a second time.
  m_tif = tif;
  const bool ok = DecodePage(tif);
  TIFFClose(tif);
  m_tif = nullptr;
  return ok;
}

bool CxImageTIF::DecodePage(void* vtif) {
  TIFF* m_tif2 = static_cast<TIFF*>(vtif);
  auto fail = [this](const char* t) {
    SetLastError(t);
    return false;
  };
  info.nNumFrames = TIFFNumberOfDirectories(m_tif2);
  // The frame is range-checked before it is narrowed to tdir_t.
  if (info.nFrame < 0 || info.nFrame > 0xFFFF ||
      !TIFFSetDirectory(m_tif2, static_cast<tdir_t>(info.nFrame)))
    return fail("Error: page not present in TIFF file");

  // Defaults for tags the file may lack: one strip for the whole picture, one 1-bit sample, no
  // compression, one plane.
  uint32_t width = 0, height = 0, rowsperstrip = 0xFFFFFFFF;
  uint16_t samplesperpixel = 1, bitspersample = 1, photometric = 0, orientation = 1;
  uint16_t res_unit = RESUNIT_INCH, compression = 1, planar = PLANARCONFIG_CONTIG;
  float resolution, offset;
  TIFFGetField(m_tif2, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(m_tif2, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(m_tif2, TIFFTAG_SAMPLESPERPIXEL, &samplesperpixel);
  TIFFGetField(m_tif2, TIFFTAG_BITSPERSAMPLE, &bitspersample);
  TIFFGetField(m_tif2, TIFFTAG_ROWSPERSTRIP, &rowsperstrip);
  TIFFGetField(m_tif2, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetField(m_tif2, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetField(m_tif2, TIFFTAG_PLANARCONFIG, &planar);

  // nEscape == -1 asks for the size only: width and height, capped at INT32_MAX, are stored and no
  // pixels are read.
  if (info.nEscape == -1) {
    head.biWidth = static_cast<LONG>(std::min<uint32_t>(width, INT32_MAX));
    head.biHeight = static_cast<LONG>(std::min<uint32_t>(height, INT32_MAX));
    SetLastError("output dimensions returned");  // the one success without a picture
    return true;
  }

  // FLOAT and DOUBLE tags may hold NaN, which clamping passes on: such a value is ignored.
  auto clamped = [](float v, float lo, float hi) {
    return cxread::truncateToInt32(std::clamp(v, lo, hi));
  };
  TIFFGetFieldDefaulted(m_tif2, TIFFTAG_RESOLUTIONUNIT, &res_unit);
  if (TIFFGetField(m_tif2, TIFFTAG_XRESOLUTION, &resolution)) {
    // Centimetres become inches, with +0.5 rounding the later truncation: 118.11 per cm gives
    // 300.5, then 300.
    if (res_unit == RESUNIT_CENTIMETER) resolution = resolution * 2.54f + 0.5f;
    if (auto dpi = clamped(resolution, 0.0f, 1e6f)) SetXDPI(*dpi);
  }
  if (TIFFGetField(m_tif2, TIFFTAG_YRESOLUTION, &resolution)) {
    if (res_unit == RESUNIT_CENTIMETER) resolution = resolution * 2.54f + 0.5f;
    if (auto dpi = clamped(resolution, 0.0f, 1e6f)) SetYDPI(*dpi);
  }
  if (TIFFGetField(m_tif2, TIFFTAG_XPOSITION, &offset))
    info.xOffset = clamped(offset, -1e9f, 1e9f).value_or(info.xOffset);
  if (TIFFGetField(m_tif2, TIFFTAG_YPOSITION, &offset))
    info.yOffset = clamped(offset, -1e9f, 1e9f).value_or(info.yOffset);

  head.biClrUsed = 0;
  info.nBkgndIndex = -1;
  // Clamped and written back to the handle, so later strip and band sizes use the picture's
  // height.
  if (rowsperstrip > height) {
    rowsperstrip = height;
    TIFFSetField(m_tif2, TIFFTAG_ROWSPERSTRIP, rowsperstrip);
  }

  const bool isRGB = (bitspersample >= 8 && photometric == PHOTOMETRIC_RGB) ||
                     photometric == PHOTOMETRIC_YCBCR || photometric == PHOTOMETRIC_SEPARATED ||
                     photometric == PHOTOMETRIC_LOGL || photometric == PHOTOMETRIC_LOGLUV;
  uint32_t bpp;
  if (isRGB) {
    bpp = 24;
  } else if (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) {
    // Grey pages keep 1 or 4 bits and otherwise use 8; palette and low-depth RGB pages use 4 or 8.
    bpp = bitspersample == 1 ? 1 : (bitspersample == 4 ? 4 : 8);
  } else {
    bpp = bitspersample == 4 ? 4 : 8;
  }
  if (info.nEscape) return fail("Cancelled");

  // The file must hold enough bytes for the pixels its codec can make of them, before a picture
  // of their size is made.
  TIFFGetField(m_tif2, TIFFTAG_COMPRESSION, &compression);
  const uint64_t expansion = maxExpansion(compression);
  const int32_t fileSize = static_cast<CxFile*>(TIFFClientdata(m_tif2))->Size();
  const uint64_t rawBytes = (uint64_t{bitspersample} * width * samplesperpixel + 7) / 8 * height;
  // Skipped when the codec has no bound or the size is unknown. A 1000x1000 8-bit grey LZW page
  // holds 1000000 raw bytes, so its file must be at least 275 bytes long, since 3641*275 + 1024
  // exceeds that.
  if (expansion && fileSize >= 0 && rawBytes > expansion * uint64_t(fileSize) + 1024)
    return fail("TIFF data too short for its dimensions");

  if (!Create(width, height, bpp, CXIMAGE_FORMAT_TIF)) return fail("CxImageTIF can't create image");
  // Four samples, or two 8-bit samples (grey with alpha), bring an alpha channel.
  if (samplesperpixel == 4 || (samplesperpixel == 2 && bitspersample == 8)) AlphaCreate();
  SetCodecOption(compression, CXIMAGE_FORMAT_TIF);

  if (isRGB) {
    const uint64_t n = uint64_t{width} * height;
    std::vector<uint32_t> raster;
    try {
      raster.resize(n);
    } catch (...) {
      return fail("No space for raster buffer");
    }
    // The last argument makes libtiff stop at the first error instead of returning a partial
    // raster.
    if (!TIFFReadRGBAImage(m_tif2, width, height, raster.data(), 1))
      return fail("Corrupted TIFF file!");
    for (uint32_t y = 0; y < height; ++y) {
      if (info.nEscape) return fail("Cancelled");
      uint8_t* bits = info.pImage + size_t{y} * info.dwEffWidth;
      const uint32_t* row = raster.data() + size_t{y} * width;
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t v = row[x];
        // Raster row y goes to picture row y unchanged; each raster value is unpacked with the
        // TIFFGet macros into blue, green, red order.
        bits[3 * x] = static_cast<uint8_t>(TIFFGetB(v));
        bits[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(v));
        bits[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(v));
        if (samplesperpixel == 4) AlphaSet(int32_t(x), int32_t(y), static_cast<uint8_t>(TIFFGetA(v)));
      }
    }
    return true;
  }

  // The paths below read the file's own rows: only layouts whose rows they can walk safely.
  if (rowsperstrip == 0 || (planar != PLANARCONFIG_CONTIG && samplesperpixel > 1) ||
      (samplesperpixel >= 3 && bitspersample != 8) || bitspersample == 0 || bitspersample > 16)
    return fail("Corrupted TIFF file!");

  {
    // Entries not set below stay black. colours is the palette size that Create chose for bpp.
    RGBQUAD pal[256] = {};
    const uint32_t colours = head.biClrUsed;
    if ((photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
        bitspersample == 1) {
      // Only the white entry is set: index 0 when 0 means white, index 1 otherwise.
      pal[photometric == PHOTOMETRIC_MINISWHITE ? 0 : 1] = RGBQUAD{255, 255, 255, 0};
    } else if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
      // 16 grey levels step by 255/15 = 17; MINISWHITE runs the ramp from 255 down.
      const uint32_t step = colours > 1 ? 255 / (colours - 1) : 255;
      for (uint32_t i = 0; i < colours; ++i) {
        uint8_t v = static_cast<uint8_t>(i * step);
        if (photometric == PHOTOMETRIC_MINISWHITE) v = static_cast<uint8_t>(255 - i * step);
        pal[i] = RGBQUAD{v, v, v, 0};
      }
    } else if (photometric == PHOTOMETRIC_PALETTE) {
      uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
      if (TIFFGetField(m_tif2, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue) {
        // The map holds 2^bits entries; the palette at most 256.
        const uint32_t n = std::min<uint32_t>(uint32_t{1} << std::min<int>(bitspersample, 16), 256);
        // A map with any entry of 256 or more is treated as 16-bit and scaled by 255/65535;
        // otherwise its values are taken as 8-bit.
        bool wide = false;
        for (uint32_t i = 0; i < n; ++i)
          wide = wide || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
        for (uint32_t i = 0; i < n; ++i) {
          if (wide)
            pal[i] = RGBQUAD{static_cast<uint8_t>(blue[i] * 255 / 65535),
                             static_cast<uint8_t>(green[i] * 255 / 65535),
                             static_cast<uint8_t>(red[i] * 255 / 65535), 0};
          else
            pal[i] = RGBQUAD{static_cast<uint8_t>(blue[i]), static_cast<uint8_t>(green[i]),
                             static_cast<uint8_t>(red[i]), 0};
        }
      }
    }
    SetPaletteQuad(pal, colours);
  }

  // Bytes in one file row: 100 pixels at 1 bit and one sample take (100+7)/8 = 13.
  const uint64_t line = (uint64_t{bitspersample} * width * samplesperpixel + 7) / 8;
  const bool tiled = TIFFIsTiled(m_tif2);
  uint32_t tw = 0, tl = 0;
  if (tiled) {
    TIFFGetField(m_tif2, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(m_tif2, TIFFTAG_TILELENGTH, &tl);
    if (tw == 0 || tl == 0) return fail("Corrupted TIFF file!");
    // Tiles set the band height, so each pass reads one row of tiles.
    rowsperstrip = tl;
  }
  // A band holds rows per strip rows of the file; whatever libtiff reads fits in it.
  const uint64_t bandRows = std::min<uint64_t>(rowsperstrip, height);
  const uint64_t stripSize = tiled ? 0 : static_cast<uint64_t>(std::max<tmsize_t>(TIFFStripSize(m_tif2), 0));
  // Large enough for a full band of rows or one whole strip as libtiff decodes it, whichever is
  // bigger; eight spare bytes follow.
  const uint64_t bufSize = std::max<uint64_t>(bandRows * line, stripSize);
  if (bufSize > uint64_t(kMaxTiffAlloc)) return fail("CxImageTIF can't allocate memory");
  std::vector<uint8_t> bits, tile;
  try {
    bits.resize(bufSize + 8);
    if (tiled) tile.resize(static_cast<size_t>(std::max<tmsize_t>(TIFFTileSize(m_tif2), 0)));
  } catch (...) {
    return fail("CxImageTIF can't allocate memory");
  }

  for (uint32_t ys = 0; ys < height; ys += rowsperstrip) {
    if (info.nEscape) return fail("Cancelled");
    const uint32_t nrow = static_cast<uint32_t>(std::min<uint64_t>(rowsperstrip, height - ys));
    if (!tiled) {
      // TIFFComputeStrip picks the strip holding row ys. At most nrow rows' worth of bytes are
      // decoded, and never more than the buffer holds.
      if (TIFFReadEncodedStrip(m_tif2, TIFFComputeStrip(m_tif2, ys, 0), bits.data(),
                               static_cast<tmsize_t>(std::min<uint64_t>(nrow * line, bits.size()))) == -1)
        return fail("Corrupted TIFF file!");
    } else {
      const uint64_t tileLine = static_cast<uint64_t>(std::max<tmsize_t>(TIFFTileRowSize(m_tif2), 0));
      uint64_t c = 0;
      // c is where the current tile starts within a band row.
      for (uint32_t x = 0; x < width; x += tw, c += tileLine) {
        if (TIFFReadTile(m_tif2, tile.data(), x, ys, 0, 0) < 0)
          return fail("Corrupted tiled TIFF file!");
        // The last tile is cut at the row's end: width 300 at 8 bits with 256-wide tiles copies
        // 256 and then 44 bytes.
        const uint64_t n = std::min(tileLine, line - std::min(c, line));
        // Rows past the tile buffer's size are not copied.
        for (uint32_t r = 0; r < nrow && (r + 1) * tileLine <= tile.size(); ++r)
          std::memcpy(bits.data() + r * line + c, tile.data() + r * tileLine, n);
      }
    }
    for (uint32_t i = 0; i < nrow; ++i) {
      // Band rows are taken in reverse so that file row ys+k lands on picture row height-1-ys-k:
      // with height 10, the first band of 4 puts file row 3 at row 6.
      uint8_t* src = bits.data() + (nrow - i - 1) * line;
      const uint32_t dy = height - ys - nrow + i;
      uint8_t* dst = info.pImage + size_t{dy} * info.dwEffWidth;
      uint64_t rowBytes = line;
      if (bitspersample == 16) {
        const uint64_t samples = uint64_t{width} * samplesperpixel;
        // Keeps the second byte of each two-byte sample, compacting the row in place; the write
        // index never passes the read index.
        for (uint64_t x = 0; x < samples; ++x) src[x] = src[2 * x + 1];
        rowBytes = samples;
      }
      if (samplesperpixel == 1) {
        // Capped at the picture's row width.
        std::memcpy(dst, src, std::min<uint64_t>(rowBytes, info.dwEffWidth));
      } else if (samplesperpixel == 2) {
        for (uint32_t x = 0; x < width && 2 * x + 1 < rowBytes; ++x) {
          // The first sample of each pair goes to the pixel index, the second to alpha.
          SetPixelIndex(int32_t(x), int32_t(dy), src[2 * x]);
          AlphaSet(int32_t(x), int32_t(dy), src[2 * x + 1]);
        }
      } else {
        if (head.biBitCount != 24) {
          // Re-made at 24 bits for colour from L*a*b*, before the first row is placed.
          if (!Create(width, height, 24, CXIMAGE_FORMAT_TIF))
            return fail("CxImageTIF can't create image");
          if (samplesperpixel == 4) AlphaCreate();
          // Create replaced the pixel buffer, so the destination row is found again.
          dst = info.pImage + size_t{dy} * info.dwEffWidth;
        }
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t* p = src + size_t{x} * samplesperpixel;
          uint8_t rgb[3];
          // L is used as stored; the a and b bytes are read as signed values.
          labToRgb(p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]), rgb);
          // rgb is red, green, blue, so it is reversed into RGBQUAD's blue-first order.
          SetPixelColor(int32_t(x), int32_t(dy), RGBQUAD{rgb[2], rgb[1], rgb[0], 0});
          if (samplesperpixel == 4) AlphaSet(int32_t(x), int32_t(dy), p[3]);
        }
      }
    }
  }

  // The orientation tag is applied with Mirror, Flip and quarter turns; 1 and unknown values leave
  // the picture as read.
  switch (orientation) {
    case 2: Mirror(); break;
    case 3: Flip(); Mirror(); break;
    case 4: Flip(); break;
    // The stored top row is shown as the left column (5, 8) or the right one (6, 7).
    case 5: RotateRight(); Mirror(); break;
    case 6: RotateRight(); break;
    case 7: RotateLeft(); Mirror(); break;
    case 8: RotateLeft(); break;
    default: break;
  }
  return true;
}
