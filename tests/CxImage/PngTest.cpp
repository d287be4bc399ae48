/*
 * Checks the PNG decoder against an independent reader and against hand-made files. A suite-wide
 * setup runs a Python reference script once over the pngsuite folder; the script writes an .rgba
 * dump for each file into a temporary folder, and any PNGs it writes there join the list. The
 * conformance test reads each file's header and transparency chunks with facts(), and derives the
 * compositing background with background(). From these it predicts how the decoder should turn
 * each pixel of the reference RGBA into CxImage's format. The remaining tests build small PNGs
 * with makePng to pin down single cases: grey widening, RGBA splitting, tRNS tables, pHYs,
 * interlacing, broken input and the escape value.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "CxImage/CxImagePNG.h"
#include "ImageTestUtil.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using imgtest::Chunk;
using imgtest::makePng;

namespace {

// What a test needs to know of a PNG file: its header and transparency chunks.
struct PngFacts {
  // colorType follows the PNG numbering: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA;
  // interlace 1 means Adam7.
  int width = 0, height = 0, depth = 0, colorType = 0, interlace = 0;
  bool hasTrns = false, hasBkgd = false;
  double gamma = 1.0;  // from gAMA: stored values are linear light to this power
  // Raw chunk bodies, kept big-endian as stored.
  std::string trns, bkgd;
};

// Walks the chunks after the 8-byte signature; it expects well-formed chunk lengths and does not
// check CRCs.
PngFacts facts(const std::string& png) {
  PngFacts f;
  auto u32 = [&](size_t p) {
    return (uint32_t(uint8_t(png[p])) << 24) | (uint32_t(uint8_t(png[p + 1])) << 16) |
           (uint32_t(uint8_t(png[p + 2])) << 8) | uint8_t(png[p + 3]);
  };
  // Each step needs at least the length and type words (8 bytes) to read a chunk.
  for (size_t p = 8; p + 8 <= png.size();) {
    uint32_t n = u32(p);
    std::string type = png.substr(p + 4, 4), body = png.substr(p + 8, n);
    if (type == "IHDR") {
      // The IHDR body is width, height, depth, colour type, compression, filter and interlace, so
      // interlace is body byte 12.
      f.width = static_cast<int>(u32(p + 8));
      f.height = static_cast<int>(u32(p + 12));
      f.depth = uint8_t(body[8]);
      f.colorType = uint8_t(body[9]);
      f.interlace = uint8_t(body[12]);
    } else if (type == "tRNS") {
      f.hasTrns = true;
      f.trns = body;
    } else if (type == "gAMA") {
      // gAMA stores gamma times 100000, so 45455 reads as 0.45455.
      f.gamma = u32(p + 8) / 100000.0;
    } else if (type == "bKGD") {
      f.hasBkgd = true;
      f.bkgd = body;
    }
    // 12 covers the length, type and CRC words around the body.
    p += 12 + n;
  }
  return f;
}

// The background that libpng composites against: the file's bKGD, else the decoder's light grey,
// which a grey file gets as the nearest level of its own depth.
void background(const PngFacts& f, int bg[3]) {
  // bKGD samples are 16-bit; 16-bit files keep the high byte, and low depths are scaled to 0..255,
  // e.g. depth 2 value 2 gives 2*255/3 = 170.
  auto sample = [&](size_t i) {
    int v = (uint8_t(f.bkgd[i]) << 8) | uint8_t(f.bkgd[i + 1]);
    if (f.depth == 16) return v >> 8;
    if (f.depth < 8) return v * 255 / ((1 << f.depth) - 1);
    return v;
  };
  // Colour types 0 and 4 lack the colour bit (value 2), so they are grey.
  const bool grey = (f.colorType & 2) == 0;
  if (f.hasBkgd && grey) {
    bg[0] = bg[1] = bg[2] = sample(0);
  } else if (f.hasBkgd && f.colorType != 3) {
    bg[0] = sample(0);
    bg[1] = sample(2);
    bg[2] = sample(4);
  } else {
    const int top = f.depth < 8 ? (1 << f.depth) - 1 : 255;
    // Rounds 192 to the nearest level of the depth and scales it back: depth 2 gives (576+127)/255
    // = 2, then 2*255/3 = 170; depth 4 gives 11*255/15 = 187; depth 1 gives 255; depths 8 and 16
    // keep 192.
    bg[0] = bg[1] = bg[2] = grey ? (192 * top + 127) / 255 * 255 / top : 192;
  }
}

// rgba holds w*h pixels of four bytes, row by row from the top.
struct Reference {
  int w = 0, h = 0;
  std::string rgba;
};

// The file is a text line "w h" followed by the raw bytes; without a newline the result is empty,
// so the size checks in the test fail.
Reference readReference(const fs::path& p) {
  Reference r;
  std::string all = imgtest::readFile(p);
  size_t nl = all.find('\n');
  if (nl == std::string::npos) return r;
  std::istringstream(all.substr(0, nl)) >> r.w >> r.h;
  r.rgba = all.substr(nl + 1);
  return r;
}

// The script runs once for the whole suite; every test reads the shared static folder, file list
// and success flag.
class PngConformance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<TempDir>();
    dir_ = tmp_->path();
    // Paths are passed single-quoted to the shell, together with the output folder.
    std::string cmd = std::string("/usr/bin/python3 '") + MJ_PNG_REFERENCE_SCRIPT + "' '" +
                      dir_.string() + "'";
    for (const auto& e : fs::directory_iterator(fs::path(MJ_TESTDATA) / "pngsuite"))
      if (e.path().extension() == ".png") {
        cmd += " '" + e.path().string() + "'";
        files_.push_back(e.path());
      }
    // A non-zero exit status is reported later by the test rather than here.
    scriptOk_ = std::system(cmd.c_str()) == 0;
    // PNGs the script wrote into the output folder are checked as well; each needs its own .rgba
    // beside it.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".png") files_.push_back(e.path());
  }
  static void TearDownTestSuite() { tmp_.reset(); }
  static inline std::unique_ptr<TempDir> tmp_;
  static inline fs::path dir_;
  static inline std::vector<fs::path> files_;
  static inline bool scriptOk_ = false;
};

// Every PNG, of every colour type and depth, decodes to what another tool reads from it, with
// transparency handled the decoder's way: alpha kept for 8-bit RGBA and 16-bit grey with alpha,
// a palette's tRNS as palette alphas or a transparent index, everything else composited.
TEST_F(PngConformance, EveryFileMatchesAnotherReader) {
  ASSERT_TRUE(scriptOk_) << "the reference script failed";
  // Requires most of pngsuite to be present, so an emptied data folder does not pass vacuously.
  ASSERT_GE(files_.size(), 90u);
  for (const fs::path& file : files_) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = imgtest::readFile(file);
    const PngFacts f = facts(bytes);
    // The reference dump is named after the PNG's stem.
    const Reference ref = readReference(dir_ / (file.stem().string() + ".rgba"));
    ASSERT_EQ(ref.w, f.width);
    ASSERT_EQ(ref.rgba.size(), size_t(ref.w) * ref.h * 4);

    CxImage img;
    ASSERT_TRUE(img.Load(file.c_str(), CXIMAGE_FORMAT_PNG)) << img.GetLastError();
    ASSERT_EQ(img.GetWidth(), uint32_t(f.width));
    ASSERT_EQ(img.GetHeight(), uint32_t(f.height));
    EXPECT_EQ(img.GetType(), uint32_t(CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(img.GetCodecOption(CXIMAGE_FORMAT_PNG), f.interlace ? 1u : 0u);

    // Channels per colour type; palette and grey use one.
    const int channels = f.colorType == 2 ? 3 : f.colorType == 4 ? 2 : f.colorType == 6 ? 4 : 1;
    // For example, 8-bit RGBA gives 32, 16-bit grey with alpha 32, and 16-bit RGB 48.
    const int pixelDepth = f.depth * channels;
    // Only 32-bit pixels with alpha keep it: 8-bit RGBA and 16-bit grey with alpha.
    const bool keepsAlpha = pixelDepth == 32 && (f.colorType == 4 || f.colorType == 6);
    const bool palette = f.colorType == 3;
    // Every other file with tRNS or an alpha channel (colour type bit 4) gets its colours blended
    // with the background.
    const bool composited = !keepsAlpha && !palette && (f.hasTrns || (f.colorType & 4));
    // Expected storage depth: above 16 bits becomes 24, 16 becomes 8 (16-bit grey, 8-bit grey with
    // alpha), 2 widens to 4, and 1, 4 and 8 stay as they are.
    EXPECT_EQ(img.GetBpp(), pixelDepth > 16 ? 24 : pixelDepth == 16 ? 8 : pixelDepth == 2 ? 4 : pixelDepth);
    // 16-bit RGBA is composited yet still gets an alpha plane, which must then read as opaque.
    EXPECT_EQ(img.AlphaIsValid(), keepsAlpha || f.colorType == 6);
    // A tRNS of exactly one zero byte means only index 0 is clear.
    const bool singleClear = palette && f.trns.size() == 1 && f.trns[0] == 0;
    if (palette && f.hasTrns) {
      EXPECT_EQ(img.GetTransIndex(), singleClear ? 0 : -1);
      EXPECT_EQ(img.AlphaPaletteIsEnabled(), !singleClear);
    }
    int bg[3];
    background(f, bg);
    // libpng composites in linear light when the file states a gamma.
    const bool linear = composited && std::abs(f.gamma - 1.0) > 0.01;
    // Tolerance grows with rounding: 3 for gamma-aware blending, 2 for 16-bit sources, 1 for plain
    // blending, else exact.
    const int tol = linear ? 3 : f.depth == 16 ? 2 : composited ? 1 : 0;

    int bad = 0;
    // Stops at a file's first bad pixel, so one message is reported per file.
    for (int y = 0; y < f.height && bad == 0; ++y) {
      for (int x = 0; x < f.width && bad == 0; ++x) {
        const uint8_t* r = reinterpret_cast<const uint8_t*>(ref.rgba.data()) + (size_t(y) * f.width + x) * 4;
        int want[4] = {r[0], r[1], r[2], r[3]};
        int got[4];
        // rgbaAt flips y, so both sides count rows from the top here.
        imgtest::rgbaAt(img, x, y, got);
        if (composited) {
          for (int c = 0; c < 3; ++c) {
            if (linear) {
              const double a = r[3] / 255.0;
              // Converts both colours to linear light with exponent 1/gamma, blends them, then
              // converts back; gamma 0.45455 means an exponent of about 2.2.
              const double lin = std::pow(want[c] / 255.0, 1 / f.gamma) * a +
                                 std::pow(bg[c] / 255.0, 1 / f.gamma) * (1 - a);
              want[c] = static_cast<int>(std::lround(std::pow(lin, f.gamma) * 255));
            } else {
              // Rounded integer blend: a reference pixel of 0 at alpha 128 over 192 gives (0 +
              // 24384 + 127)/255 = 96.
              want[c] = (want[c] * r[3] + bg[c] * (255 - r[3]) + 127) / 255;
            }
          }
          // After blending, alpha must be 255 if a plane exists; otherwise it is not compared.
          want[3] = img.AlphaIsValid() ? 255 : got[3];
        } else if (palette) {
          // Without tRNS a palette's alpha is not compared; a multi-entry table is compared
          // through the palette alphas.
          if (!f.hasTrns) want[3] = got[3];
          else if (singleClear) {
            // Colour keying by index: the clear pixels are exactly those of index 0.
            int idx = img.GetPixelIndex(x, f.height - 1 - y);
            // With colour keying, the decoded alpha means nothing, so the index itself is checked
            // against the reference.
            if ((idx == 0) != (r[3] == 0)) ++bad;
            want[3] = got[3];
          }
        } else if (!keepsAlpha) {
          // Opaque non-palette files: alpha is not compared.
          want[3] = got[3];
        }
        for (int c = 0; c < 4; ++c)
          if (std::abs(want[c] - got[c]) > tol) ++bad;
        if (bad)
          ADD_FAILURE() << "pixel (" << x << "," << y << ") want " << want[0] << "," << want[1]
                        << "," << want[2] << "," << want[3] << " got " << got[0] << "," << got[1]
                        << "," << got[2] << "," << got[3];
      }
    }
  }
}

// Packs grey levels MSB-first into rows of (w*depth+7)/8 bytes; k keeps counting across rows, so
// values continue from one row into the next.
std::string greyRows(int w, int h, int depth, const std::vector<int>& values) {
  std::vector<std::string> rows;
  std::string all;
  size_t k = 0;
  for (int y = 0; y < h; ++y) {
    std::string row((w * depth + 7) / 8, '\0');
    for (int x = 0; x < w; ++x, ++k) {
      int v = values[k % values.size()];
      int bit = x * depth;
      // Shift for pixel x: at depth 2, x=1 starts at bit 2, so v is shifted left by 8-2-2 = 4.
      row[bit / 8] = static_cast<char>(row[bit / 8] | (v << (8 - depth - bit % 8)));
    }
    all += row;
  }
  return all;
}

// Cuts the packed bytes into h equal rows; the size must divide by h.
std::vector<std::string> split(const std::string& all, int h) {
  std::vector<std::string> rows;
  size_t n = all.size() / h;
  for (int y = 0; y < h; ++y) rows.push_back(all.substr(y * n, n));
  return rows;
}

// 2-bit grey is stored as 4 bits per pixel with a four-entry grey palette of 0, 85, 170 and 255.
TEST(PngDecoder, TwoBitGreyWidensToFourBitsWithItsFourGreys) {
  const std::vector<int> values = {0, 1, 2, 3, 3, 2, 1};
  std::string png = makePng(7, 2, 2, 0, split(greyRows(7, 2, 2, values), 2));
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, png, CXIMAGE_FORMAT_PNG)) << img.GetLastError();
  EXPECT_EQ(img.GetBpp(), 4);
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(img.GetPaletteColor(i).rgbRed, i * 85);
  for (int x = 0; x < 7; ++x) {
    // Pixel rows count from the bottom: row 1 is the file's first row, and row 0 continues the
    // value cycle at position 7.
    EXPECT_EQ(img.GetPixelIndex(x, 1), values[x % 7]) << x;
    EXPECT_EQ(img.GetPixelIndex(x, 0), values[(7 + x) % 7]) << x;
  }
}

// RGBA rows are split into BGR pixels and an alpha plane four pixels at a time with a tail;
// every width up to three steps and a tail must come out pixel for pixel.
TEST(PngDecoder, RgbaRowsOfEveryShortWidthSplitIntoColourAndAlpha) {
  // Distinct byte values per pixel and channel, wrapping mod 256.
  auto value = [](int x, int y, int c) { return static_cast<uint8_t>(x * 37 + y * 101 + c * 59 + 1); };
  // Widths 1 to 13 cover three whole four-pixel steps plus every tail length.
  for (int w = 1; w <= 13; ++w) {
    const int h = 3;
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) row += static_cast<char>(value(x, y, c));
      rows.push_back(row);
    }
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, makePng(w, h, 8, 6, rows), CXIMAGE_FORMAT_PNG)) << img.GetLastError();
    ASSERT_TRUE(img.AlphaIsValid());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Passing true asks for the alpha value in rgbReserved; y is flipped to count from the
        // top.
        const RGBQUAD q = img.GetPixelColor(x, h - 1 - y, true);
        EXPECT_EQ(q.rgbRed, value(x, y, 0)) << w << " " << x << "," << y;
        EXPECT_EQ(q.rgbGreen, value(x, y, 1)) << w << " " << x << "," << y;
        EXPECT_EQ(q.rgbBlue, value(x, y, 2)) << w << " " << x << "," << y;
        EXPECT_EQ(q.rgbReserved, value(x, y, 3)) << w << " " << x << "," << y;
      }
  }
}

// Palette tRNS tables: one clear entry keys by index; anything else becomes palette alphas with
// the entries past the table opaque.
TEST(PngDecoder, PaletteTransparencyTables) {
  struct Case {
    std::string trns;
    int transIndex;
    bool alphaPalette;
    // Expected palette alphas, checked only when an alpha palette is expected.
    std::vector<int> alphas;  // entries 0..3
  } cases[] = {
      {std::string(1, '\0'), 0, false, {0, 0, 0, 0}},
      {std::string(1, '\x80'), -1, true, {128, 255, 255, 255}},
      {std::string("\0\xff\0", 3), -1, true, {0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    std::string plte;
    // Entry i is red i*60, green 10+i, blue 200-i.
    for (int i = 0; i < 4; ++i) plte += std::string{char(i * 60), char(10 + i), char(200 - i)};
    // One pixel per palette index 0 to 3.
    std::string png = makePng(4, 1, 8, 3, {std::string("\0\1\2\3", 4)},
                              {{"PLTE", plte}, {"tRNS", c.trns}});
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, png, CXIMAGE_FORMAT_PNG)) << img.GetLastError();
    EXPECT_EQ(img.GetTransIndex(), c.transIndex);
    EXPECT_EQ(img.AlphaPaletteIsEnabled(), c.alphaPalette);
    for (uint8_t i = 0; i < 4; ++i) {
      EXPECT_EQ(img.GetPaletteColor(i).rgbRed, i * 60);
      if (c.alphaPalette) {
        EXPECT_EQ(img.GetPaletteColor(i).rgbReserved, c.alphas[i]) << int(i);
      }
    }
    if (c.alphaPalette) {
      // Entry 200 lies past both the palette and the table, yet must still read as opaque.
      EXPECT_EQ(img.GetPaletteColor(200).rgbReserved, 255);
    }
  }
}

// A grey file's tRNS has no table of alphas: the decoder must not reach for one.
TEST(PngDecoder, GreyTransparencyIsCompositedNotTabled) {
  // The tRNS level 0x0020 matches the middle pixel only, which is therefore replaced by the
  // background.
  std::string png = makePng(3, 1, 8, 0, {std::string("\x10\x20\x30", 3)}, {{"tRNS", std::string("\0\x20", 2)}});
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, png, CXIMAGE_FORMAT_PNG)) << img.GetLastError();
  EXPECT_EQ(img.GetTransIndex(), -1);
  EXPECT_FALSE(img.AlphaPaletteIsEnabled());
  EXPECT_EQ(img.GetPixelIndex(0, 0), 0x10);
  EXPECT_EQ(img.GetPixelIndex(1, 0), 192);  // the background's light grey
  EXPECT_EQ(img.GetPixelIndex(2, 0), 0x30);
}

// Grey files are composited against the same light grey as colour files, not against black:
// grey with alpha, and grey with a tRNS level at every depth (the level nearest 192).
TEST(PngDecoder, GreyTransparencyShowsTheLightGreyBackground) {
  // Grey 8 + alpha: clear, half and opaque pixels.
  std::string ga = makePng(3, 1, 8, 4, {std::string("\x40\x00\x40\x80\x40\xFF", 6)});
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, ga, CXIMAGE_FORMAT_PNG)) << img.GetLastError();
  // 8-bit grey with alpha is 16 bits per pixel, so it is composited and gets no alpha plane.
  EXPECT_FALSE(img.AlphaIsValid());
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbRed, 192);
  // Half alpha: (0x40*128 + 192*127)/255 = 127.7; a step of 1 is allowed.
  EXPECT_NEAR(img.GetPixelColor(1, 0).rgbRed, (0x40 * 128 + 192 * 127) / 255, 1);
  EXPECT_EQ(img.GetPixelColor(2, 0).rgbRed, 0x40);

  struct {
    int depth;
    int shown;  // the grey shown where the file is clear
  } cases[] = {{1, 255}, {2, 170}, {4, 187}, {16, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    // Two pixels: level 0 is clear, level 1 (or 0x0101) is not.
    std::string row = c.depth == 16 ? std::string("\0\0\x01\x01", 4)
                                    : std::string(1, char(1 << (8 - 2 * c.depth)));
    // At depths 1, 2 and 4 the byte 1<<(8-2*depth) puts level 0 in the first pixel and level 1 in
    // the second.
    std::string png = makePng(2, 1, c.depth, 0, {row}, {{"tRNS", std::string("\0\0", 2)}});
    CxImage g;
    ASSERT_TRUE(imgtest::decode(g, png, CXIMAGE_FORMAT_PNG)) << g.GetLastError();
    EXPECT_EQ(g.GetPixelColor(0, 0).rgbRed, c.shown);
    // Level 1 must stay dark, below two steps of its depth: at depth 2 it shows as 85 against a
    // limit of 170.
    EXPECT_LT(g.GetPixelColor(1, 0).rgbRed, 2 * 255 / ((1 << std::min(c.depth, 8)) - 1));
  }
}

TEST(PngDecoder, ResolutionFromPhys) {
  struct Case {
    std::vector<Chunk> chunks;
    int x, y;
  } cases[] = {
      {{{"pHYs", imgtest::be32(3780) + imgtest::be32(11811) + std::string(1, '\1')}}, 96, 300},
      {{}, 96, 96},
      {{{"pHYs", imgtest::be32(2) + imgtest::be32(3) + std::string(1, '\0')}}, 2, 3},
  };
  for (const Case& c : cases) {
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, makePng(1, 1, 8, 0, {"x"}, c.chunks), CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(img.GetXDPI(), c.x);
    EXPECT_EQ(img.GetYDPI(), c.y);
  }
}

TEST(PngDecoder, InterlacedDecodesLikePlain) {
  fs::path suite = fs::path(MJ_TESTDATA) / "pngsuite";
  // Each name has an Adam7 twin prefixed with "i" holding the same picture.
  for (const char* name : {"basn6a08", "basn3p02", "basn0g02", "basn2c16", "basn4a16"}) {
    CxImage plain, adam7;
    ASSERT_TRUE(plain.Load((suite / (std::string(name) + ".png")).c_str(), 4));
    ASSERT_TRUE(adam7.Load((suite / (std::string("i") + name + ".png")).c_str(), 4));
    EXPECT_EQ(adam7.GetCodecOption(4), 1u);
    EXPECT_EQ(plain.GetCodecOption(4), 0u);
    ASSERT_EQ(plain.GetBpp(), adam7.GetBpp());
    // Compares the top-left 32 by 32 pixels byte for byte.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        RGBQUAD p = plain.GetPixelColor(x, y), q = adam7.GetPixelColor(x, y);
        ASSERT_EQ(0, std::memcmp(&p, &q, 4)) << name << " " << x << "," << y;
      }
  }
}

// Bad files fail with a text and leave the caller's picture as it was.
TEST(PngDecoder, BadFilesFailCleanly) {
  const std::string good = imgtest::readFile(fs::path(MJ_TESTDATA) / "pngsuite" / "basn2c08.png");
  const std::string tiny = makePng(1, 1, 8, 2, {"abc"});
  // Same IDAT and IEND as tiny, behind a new IHDR.
  std::string hugeHeader = tiny;  // claims 60000 x 60000 in a few dozen bytes
  {
    // The IHDR body: 8-bit RGB, with compression, filter and interlace all 0.
    std::string ihdr = imgtest::be32(60000) + imgtest::be32(60000) + std::string("\x08\x02\0\0\0", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    imgtest::chunk(png, "IHDR", ihdr);
    // Offset 33 skips the 8-byte signature and tiny's 25-byte IHDR chunk.
    hugeHeader = png + tiny.substr(33);
  }
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;  // a part of the text
  } cases[] = {
      {"cut in its data", good.substr(0, good.size() / 2), "Read Error"},
      {"cut in its header", good.substr(0, 20), "Read Error"},
      {"not a PNG", "GIF89a and then some more bytes", "Not a PNG file"},
      {"bad CRC", [&] { std::string s = good; s[30] ^= 1; return s; }(), "CRC error"},
      {"claims a huge picture", hugeHeader, "too short"},
      {"empty", "", "Read Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CxImage img;
    // Loads a good 1x1 picture first, so each failure can be checked against the picture already
    // held.
    ASSERT_TRUE(imgtest::decode(img, tiny, CXIMAGE_FORMAT_PNG));
    const void* before = img.GetDIB();
    EXPECT_FALSE(imgtest::decode(img, c.bytes, CXIMAGE_FORMAT_PNG));
    EXPECT_NE(std::string(img.GetLastError()).find(c.error), std::string::npos) << img.GetLastError();
    // The same pixel buffer must survive, unchanged: width 1 and red 'a' from the row "abc".
    EXPECT_EQ(img.GetDIB(), before);
    EXPECT_EQ(img.GetWidth(), 1u);
    EXPECT_EQ(img.GetPixelColor(0, 0).rgbRed, 'a');
  }
}

// The escape value stops a decoding before its rows.
TEST(PngDecoder, EscapeCancels) {
  CxImage img;
  // Set before decoding, so the decode stops before any rows are read.
  img.SetEscape(1);
  EXPECT_FALSE(imgtest::decode(img, makePng(1, 1, 8, 0, {"x"}), CXIMAGE_FORMAT_PNG));
  EXPECT_FALSE(img.IsValid());
}

}  // namespace
