// Behaviours of the decoders that files from other tools do not show, on hand-made files.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <vector>

#include "CxImage/CxIOFile.h"
#include "CxImage/CxImage.h"
#include "CxImage/CxImageJPG.h"
#include "CxImage/CxImageWMF.h"
#include "ImageTestUtil.h"

namespace {

std::string le16(uint32_t v) { return {char(v & 255), char((v >> 8) & 255)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A BMP with a 40-byte header; the palette and pixel bytes follow as given.
std::string bmp(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t clrUsed,
                const std::string& palette, const std::string& pixels) {
  const uint32_t off = 14 + 40 + uint32_t(palette.size());
  std::string s = "BM" + le32(off + uint32_t(pixels.size())) + le32(0) + le32(off);
  s += le32(40) + le32(uint32_t(w)) + le32(uint32_t(h)) + le16(1) + le16(bits) + le32(compression) +
       le32(0) + le32(2835) + le32(2835) + le32(clrUsed) + le32(0);
  return s + palette + pixels;
}

struct Outcome {
  bool ok;
  std::string error;
};

Outcome decodeAs(const std::string& bytes, uint32_t type, CxImage* into = nullptr) {
  CxImage local;
  CxImage& img = into ? *into : local;
  const bool ok = imgtest::decode(img, bytes, type);
  return {ok, img.GetLastError()};
}

TEST(BmpDecoder, RefusalsAndTheirTexts) {
  const std::string pal2 = std::string(8, '\0');
  struct {
    std::string file;
    const char* text;
  } cases[] = {
      {bmp(2, 2, 24, 1, 0, "", std::string(16, 'x')), "unknown compression"},
      {bmp(2, 2, 8, 4, 0, std::string(1024, '\0'), std::string(8, 'x')), "compression type not supported"},
      {bmp(0, 2, 24, 0, 0, "", std::string(16, 'x')), "Error reading BMP info"},
      {bmp(-3, 2, 24, 0, 0, "", std::string(16, 'x')), "Error reading BMP info"},
      {bmp(int32_t(0x7FFFFFFF), 1000000, 1, 0, 0, pal2, "tiny"), "Error reading BMP info"},
      {"BM", "Not a BMP"},
  };
  for (const auto& c : cases) {
    const Outcome o = decodeAs(c.file, CXIMAGE_FORMAT_BMP);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.text);
  }
}

TEST(BmpDecoder, ColoursUsedBeyondThePaletteAndRunsThatNeverEnd) {
  // A 1-bit file that claims 1000 colours: two are taken, the rest skipped; the picture still
  // comes from the pixel offset.
  std::string pal(4000, '\0');
  pal[4] = pal[5] = pal[6] = char(255);
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, bmp(8, 1, 1, 0, 1000, pal, std::string("\x0F\0\0\0", 4)),
                              CXIMAGE_FORMAT_BMP))
      << img.GetLastError();
  EXPECT_EQ(img.GetPixelColor(7, 0).rgbRed, 255);
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbRed, 0);

  // RLE8 without an end code, and a run past the row: the decoding stops at the end of the data.
  const std::string palette(1024, '\0');
  for (const std::string& rle : {std::string("\x03\x07", 2), std::string("\x00\x03\x01\x02", 4),
                                 std::string("\xFF\x09\xFF\x09", 4)}) {
    CxImage r;
    EXPECT_TRUE(imgtest::decode(r, bmp(4, 2, 8, 1, 0, palette, rle), CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(r.GetPixelIndex(0, 0), uint8_t(rle[1] == 3 ? 1 : rle[1]));
  }
}

TEST(BmpDecoder, TopDownRowsAndBareDib) {
  const std::string rows = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, bmp(1, -2, 24, 0, 0, "", rows), CXIMAGE_FORMAT_BMP));
  int px[4];
  imgtest::rgbaAt(img, 0, 0, px);
  EXPECT_EQ(px[0], 255);  // the first stored row is the top one
  // Without the file header the stream is a bare DIB, read straight on.
  CxImage bare;
  ASSERT_TRUE(imgtest::decode(bare, bmp(1, 2, 24, 0, 0, "", rows).substr(14), CXIMAGE_FORMAT_BMP));
  imgtest::rgbaAt(bare, 0, 0, px);
  EXPECT_EQ(px[2], 255);
}

// With a budget of one pixel every Create that runs is refused and counted: an unchanged count
// shows that no block was made.
struct OnePixelBudget {
  uint64_t was = CxImage::GetPixelBudget();
  OnePixelBudget() { CxImage::SetPixelBudget(1); }
  ~OnePixelBudget() { CxImage::SetPixelBudget(was); }
};

// A small picture of the given depth with its palette (or none) and its rows, all zero.
std::string bmpWithRows(uint16_t bits, uint32_t compression, const std::string& masks = "") {
  const std::string palette = bits <= 8 ? std::string(size_t{4} << bits, '\0') : masks;
  return bmp(4, 2, bits, compression, 0, palette, std::string((bits * 4 + 31) / 32 * 4 * 2, '\0'));
}

std::string withOffset(std::string file, uint32_t offBits) {
  file.replace(10, 4, le32(offBits));
  return file;
}

std::string offsetPastEnd(const std::string& file, uint32_t beyond) {
  return withOffset(file, uint32_t(file.size()) + beyond);
}

std::string sizeOnlyError(const std::string& file) {
  CxImage img;
  img.SetEscape(-1);
  const bool ok = imgtest::decode(img, file, CXIMAGE_FORMAT_BMP);
  return (ok ? "" : "refused: ") + std::string(img.GetLastError());
}

// A header that claims more rows than its file holds, or pixels that start at or past its end, is
// refused before the picture's block is made (else 70 bytes claiming 16384 x 1024 at 24 bits take
// two blocks of 48 MB, the picture and its flipped copy), and a size-only query refuses it too.
TEST(BmpDecoder, RowsTheFileLacksAreRefusedBeforeAnyPicture) {
  OnePixelBudget budget;
  const std::string pal4(16, '\0');
  const std::string masks = le32(0xF800) + le32(0x07E0) + le32(0x001F);
  struct Case {
    std::string name;
    std::string file;
    bool creates;
  };
  std::vector<Case> cases = {
      {"24 bits, 16384 x 1024 top-down", bmp(16384, -1024, 24, 0, 0, "", pal4), false},
      {"32 bits, widest and highest", bmp(INT32_MAX, INT32_MAX, 32, 0, 0, "", pal4), false},
      {"24 bits with its rows", bmp(4, 2, 24, 0, 0, "", std::string(32, '\0')), true},
      // Run-length data may end the picture in its first two bytes: only the budget limits it.
      {"RLE8, 16384 x 1024", bmp(16384, 1024, 8, 1, 4, pal4, std::string("\0\x01", 2)), true},
      {"RLE8, offset at the end", offsetPastEnd(bmpWithRows(8, 1), 0), false},
      {"RLE4, offset past the end", offsetPastEnd(bmpWithRows(4, 2), 1), false},
      {"16 bits, bit fields, offset at the end", offsetPastEnd(bmpWithRows(16, 3, masks), 0),
       false},
      // Without an offset the pixels follow the palette or the masks, which here fill the file.
      {"bare 8 bits, palette to the end",
       bmp(4, 2, 8, 0, 0, std::string(1024, '\0'), "").substr(14), false},
      {"bare 1 bit, 1000 colours", bmp(8, 1, 1, 0, 1000, pal4, std::string(4, '\0')).substr(14),
       false},
      {"bare 16 bits, masks to the end", bmp(2, 1, 16, 3, 0, masks, "").substr(14), false},
  };
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
    const std::string file = bmpWithRows(bits, 0);
    const std::string name = std::to_string(bits) + " bits, offset ";
    cases.push_back({name + "at the end", offsetPastEnd(file, 0), false});
    cases.push_back({name + "far past the end", withOffset(file, 0xFFFFFFFF), false});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t refusals = CxImage::LastRefusal().count;
    const Outcome o = decodeAs(c.file, CXIMAGE_FORMAT_BMP);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(CxImage::LastRefusal().count - refusals, c.creates ? 1u : 0u);
    EXPECT_EQ(o.error, c.creates ? "Can't allocate memory" : "Error reading BMP info");
    EXPECT_EQ(sizeOnlyError(c.file),
              c.creates ? "output dimensions returned" : "refused: Error reading BMP info");
  }
  EXPECT_EQ(cases[0].file.size(), 70u);
}

// Each depth takes its own codes only (1 for 8 bits, 2 for 4, bit fields for 16 and 32), and the
// size-only query answers exactly when the decode does.
TEST(BmpDecoder, EachDepthTakesOnlyItsOwnCompression) {
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
    for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 9u}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, compression " + std::to_string(code));
      const bool own = code == 0 || (code == 1 && bits == 8) || (code == 2 && bits == 4) ||
                       (code == 3 && (bits == 16 || bits == 32));
      const char* text = bits <= 8 ? "compression type not supported" : "unknown compression";
      const std::string file = bmpWithRows(bits, code, std::string(12, '\0'));
      const Outcome o = decodeAs(file, CXIMAGE_FORMAT_BMP);
      EXPECT_EQ(o.ok, own) << o.error;
      if (!own) {
        EXPECT_EQ(o.error, text);
      }
      EXPECT_EQ(sizeOnlyError(file),
                own ? "output dimensions returned" : "refused: " + std::string(text));
    }
  }
}

// What the header checks must let through: bit fields read as they always were (16 bits by their
// masks, 32 bits as blue, green, red whatever the masks say) and bare DIBs whose pixels follow the
// palette or the masks.
TEST(BmpDecoder, BitFieldsAndBareDibsStillDecode) {
  const std::string masks565 = le32(0xF800) + le32(0x07E0) + le32(0x001F);
  std::string pal(1024, '\0');
  pal.replace(20, 3, "\x01\x02\x03");  // entry 5
  std::string core = le32(12) + le16(1) + le16(1) + le16(1) + le16(8) + std::string(768, '\0');
  core.replace(12 + 15, 3, "\x01\x02\x03");  // entry 5, three bytes each
  const std::string index5("\x05\0\0\0", 4);
  struct {
    const char* name;
    std::string file;
    int rgb[3];
  } cases[] = {
      {"16 bits, 5-5-5", bmp(1, 1, 16, 0, 0, "", le16(0x7C00) + le16(0)), {0xF8, 0, 0}},
      {"16 bits, 5-6-5 fields",
       bmp(1, 1, 16, 3, 0, masks565, le16(0x07E0) + le16(0)),
       {0, 0xFC, 0}},
      {"32 bits", bmp(1, 1, 32, 0, 0, "", std::string("\x11\x22\x33\0", 4)), {0x33, 0x22, 0x11}},
      {"32 bits, fields ignored",
       bmp(1, 1, 32, 3, 0, le32(0xFF) + le32(0xFF00) + le32(0xFF0000),
           std::string("\x11\x22\x33\0", 4)),
       {0x33, 0x22, 0x11}},
      {"bare 16 bits, 5-6-5 fields",
       bmp(1, 1, 16, 3, 0, masks565, le16(0x001F) + le16(0)).substr(14),
       {0, 0, 0xF8}},
      {"bare 8 bits", bmp(1, 1, 8, 0, 0, pal, index5).substr(14), {3, 2, 1}},
      {"bare OS/2 8 bits", core + index5, {3, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, c.file, CXIMAGE_FORMAT_BMP)) << img.GetLastError();
    int px[4];
    imgtest::rgbaAt(img, 0, 0, px);
    EXPECT_EQ(px[0], c.rgb[0]);
    EXPECT_EQ(px[1], c.rgb[1]);
    EXPECT_EQ(px[2], c.rgb[2]);
    EXPECT_EQ(sizeOnlyError(c.file), "output dimensions returned");
  }
}

// A depth whose pixels the decoder does not read, or a run-length code with a depth it is not made
// for (bytes for 8 bits, nibbles for 4), is refused before a picture is made: these 70-byte
// headers would otherwise decode into blank pictures as large as the budget allows.
TEST(BmpDecoder, DepthsWithoutPixelsAndRunsForAnotherDepthAreRefused) {
  const std::string pal4(16, '\0');
  const char* const depth = "Error reading BMP info";
  const char* const coding = "compression type not supported";
  struct {
    const char* name;
    std::string file;
    const char* error;
  } cases[] = {
      {"0 bits", bmp(2048, 1024, 0, 0, 0, "", pal4), depth},
      {"0 bits, RLE8", bmp(2048, 1024, 0, 1, 0, "", pal4), depth},
      {"0 bits, RLE4", bmp(2048, 1024, 0, 2, 0, "", pal4), depth},
      {"0 bits, bit fields", bmp(2048, 1024, 0, 3, 0, "", pal4), depth},
      {"2 bits", bmp(2048, 1024, 2, 0, 0, "", pal4), depth},
      {"2 bits, RLE8", bmp(2048, 1024, 2, 1, 0, "", pal4), depth},
      {"2 bits, RLE4", bmp(2048, 1024, 2, 2, 0, "", pal4), depth},
      {"48 bits with its rows", bmp(4, 2, 48, 0, 0, "", std::string(48, '\0')), depth},
      {"8192 bits, 2^30 wide", bmp(1 << 30, 1 << 24, 8192, 0, 0, "", pal4), depth},
      {"1 bit, RLE8", bmp(2048, 1024, 1, 1, 0, "", pal4), coding},
      {"1 bit, RLE4", bmp(2048, 1024, 1, 2, 0, "", pal4), coding},
      {"4 bits, RLE8", bmp(2048, 1024, 4, 1, 0, "", pal4), coding},
      {"8 bits, RLE4", bmp(2048, 1024, 8, 2, 0, "", pal4), coding},
  };
  {
    OnePixelBudget budget;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const uint64_t refusals = CxImage::LastRefusal().count;
      const Outcome o = decodeAs(c.file, CXIMAGE_FORMAT_BMP);
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.error, c.error);
      EXPECT_EQ(CxImage::LastRefusal().count, refusals);
    }
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", type guessed");
    CxImage img;
    EXPECT_FALSE(imgtest::decode(img, c.file, CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_FALSE(img.IsValid());
  }
  // Each code with its own depth still decodes: nibbles 1 2 1 2, bytes 7 7 7.
  CxImage nibbles;
  ASSERT_TRUE(imgtest::decode(nibbles, bmp(4, 1, 4, 2, 0, pal4, std::string("\x04\x12\0\x01", 4)),
                              CXIMAGE_FORMAT_BMP));
  EXPECT_EQ(nibbles.GetPixelIndex(0, 0), 1);
  EXPECT_EQ(nibbles.GetPixelIndex(3, 0), 2);
  CxImage bytes;
  ASSERT_TRUE(imgtest::decode(
      bytes, bmp(3, 1, 8, 1, 0, std::string(1024, '\0'), std::string("\x03\x07\0\x01", 4)),
      CXIMAGE_FORMAT_BMP));
  EXPECT_EQ(bytes.GetPixelIndex(2, 0), 7);
}

// A load that asks only for the size: a BMP header the full decode would take gives it, anything
// else is no BMP at all, asked for as a BMP or through every decoder.
TEST(BmpDecoder, SizeOnlyNeedsARealHeader) {
  const std::string rows(48, '\0');
  struct {
    std::string file;
    uint32_t type;
    bool ok;
  } cases[] = {
      {bmp(5, -3, 24, 0, 0, "", rows), CXIMAGE_FORMAT_BMP, true},
      {bmp(5, 3, 24, 0, 0, "", rows).substr(14), CXIMAGE_FORMAT_BMP, true},
      {bmp(5, 3, 24, 0, 0, "", rows), CXIMAGE_FORMAT_UNKNOWN, true},
      {bmp(5, 3, 24, 0, 0, "", ""), CXIMAGE_FORMAT_BMP, false},  // no pixels: the decode refuses it
      {"just some text, long enough for a header and then some", CXIMAGE_FORMAT_BMP, false},
      {"just some text, long enough for a header and then some", CXIMAGE_FORMAT_UNKNOWN, false},
      {"BM", CXIMAGE_FORMAT_BMP, false},
      {bmp(0, 3, 24, 0, 0, "", ""), CXIMAGE_FORMAT_BMP, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 8) + " type " + std::to_string(c.type));
    CxImage img;
    img.SetEscape(-1);
    EXPECT_EQ(imgtest::decode(img, c.file, c.type), c.ok) << img.GetLastError();
    EXPECT_FALSE(img.IsValid());  // no picture either way
    EXPECT_EQ(img.GetWidth(), c.ok ? 5u : 0u);
    EXPECT_EQ(img.GetHeight(), c.ok ? 3u : 0u);
  }
}

// A GIF of one frame from raw LZW codes (3-bit codes: clear 4, end 5).
std::string gif(const std::string& lzw, uint8_t codeSize = 2) {
  std::string s = "GIF89a" + le16(2) + le16(2) + "\x80" + std::string("\0\0", 2);
  s += std::string("\0\0\0\xFF\xFF\xFF", 6);
  s += ',';
  s += le16(0) + le16(0) + le16(2) + le16(2) + std::string(1, '\0');
  s += char(codeSize) + std::string(1, char(lzw.size())) + lzw + std::string(1, '\0') + ";";
  return s;
}

TEST(GifDecoder, CorruptCodesEndTheFrameNotTheProgram) {
  // Codes beyond the table, chains that point at themselves and code sizes out of range decode
  // to a picture of the right size or are refused; nothing reads outside the tables.
  for (const std::string& lzw :
       {std::string("\x4C\x0A", 2), std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6),
        std::string("\x8C\x2D\x99\x87\x2A\x1C\xDC\x33\xA0\x02", 10)}) {
    for (uint8_t size : {uint8_t(2), uint8_t(1), uint8_t(10)}) {
      CxImage img;
      if (imgtest::decode(img, gif(lzw, size), CXIMAGE_FORMAT_GIF)) {
        EXPECT_EQ(img.GetWidth(), 2u);
        EXPECT_EQ(img.GetHeight(), 2u);
      }
    }
  }
  // Clear, 1, 0, 1, 0, end: the checkerboard, first row at the top.
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, gif(std::string("\x0C\x02\x0A", 3)), CXIMAGE_FORMAT_GIF));
  EXPECT_EQ(img.GetPixelIndex(0, 1), 1);
  EXPECT_EQ(img.GetPixelIndex(1, 1), 0);
  EXPECT_EQ(img.GetPixelIndex(0, 0), 1);
}

TEST(GifDecoder, FrameNumbersAndScreenOfNothing) {
  const std::string one = gif(std::string("\x0C\x02\x0A", 3));
  CxImage img;
  img.SetFrame(1);
  EXPECT_FALSE(imgtest::decode(img, one, CXIMAGE_FORMAT_GIF));
  CxImage ok;
  ASSERT_TRUE(imgtest::decode(ok, one, CXIMAGE_FORMAT_GIF));
  EXPECT_EQ(ok.GetNumFrames(), 1);
  // A screen of 0 x 0: no frame fits it, no picture.
  std::string empty = one;
  empty[6] = empty[8] = 0;
  CxImage none;
  EXPECT_FALSE(imgtest::decode(none, empty, CXIMAGE_FORMAT_GIF));
}

// A later frame with a short local table over a first frame of 256 colours: the composition takes
// only the frame's own entries.
TEST(GifDecoder, LaterFrameWithFewerColours) {
  std::string s = "GIF89a" + le16(2) + le16(2) + "\x87" + std::string("\0\0", 2);
  for (int i = 0; i < 256; ++i) s += std::string{char(i), char(i), char(i)};
  s += ',';
  s += le16(0) + le16(0) + le16(2) + le16(2) + std::string(1, '\0');
  s += std::string("\x08\x07\x00\x01\x00\x00\x00\x20\x20\x00", 10);
  s += ',';
  s += le16(1) + le16(1) + le16(1) + le16(1) + "\x80" + std::string("\0\0\0\xFF\0\0", 6);
  s += std::string("\x02\x02\x4C\x01\x00", 5) + ";";
  CxImage img;
  img.SetFrame(1);
  ASSERT_TRUE(imgtest::decode(img, s, CXIMAGE_FORMAT_GIF));
  EXPECT_EQ(img.GetNumFrames(), 2);
  EXPECT_EQ(img.GetWidth(), 2u);
  EXPECT_EQ(img.GetPixelIndex(1, 0), 1);  // the second frame's pixel, bottom right
  EXPECT_EQ(img.GetPixelIndex(0, 1), 0);
}

std::string tga(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t desc,
                const std::string& data, uint16_t mapLength = 0) {
  std::string s{char(0), char(mapLength ? 1 : 0), char(type)};
  s += le16(0) + le16(mapLength) + char(24) + le16(0) + le16(0) + le16(w) + le16(h);
  s += char(depth);
  s += char(desc);
  return s + data;
}

TEST(TgaDecoder, HeadersPacketsAndPixels) {
  EXPECT_EQ(decodeAs(tga(4, 1, 1, 8, 0, "x"), CXIMAGE_FORMAT_TGA).error, "Unknown TGA image type");
  EXPECT_EQ(decodeAs(tga(2, 1, 1, 12, 0, "xx"), CXIMAGE_FORMAT_TGA).error, "bad TGA header");
  EXPECT_EQ(decodeAs(tga(1, 1, 1, 8, 0, "x", 257), CXIMAGE_FORMAT_TGA).error, "bad TGA header");

  // 0x7FFF at 16 bits: every channel 248.
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, tga(2, 1, 1, 16, 0, le16(0x7FFF)), CXIMAGE_FORMAT_TGA));
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbGreen, 248);
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbRed, 248);

  // A run packet of 3 grey pixels across a row end of width 2, then a raw packet of 1.
  CxImage rle;
  ASSERT_TRUE(imgtest::decode(rle, tga(11, 2, 2, 8, 0x20, std::string("\x82\x40\x00\x90", 4)),
                              CXIMAGE_FORMAT_TGA));
  EXPECT_EQ(rle.GetPixelIndex(0, 1), 0x40);
  EXPECT_EQ(rle.GetPixelIndex(1, 1), 0x40);
  EXPECT_EQ(rle.GetPixelIndex(0, 0), 0x40);
  EXPECT_EQ(rle.GetPixelIndex(1, 0), 0x90);
}

std::string pcx(uint8_t bpp, uint8_t planes, uint16_t xmax, uint16_t ymax, uint16_t bpl,
                const std::string& data, uint16_t xmin = 0) {
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = char(bpp);
  h.replace(4, 2, le16(xmin));
  h.replace(8, 2, le16(xmax));
  h.replace(10, 2, le16(ymax));
  h[65] = char(planes);
  h.replace(66, 2, le16(bpl));
  return h + data;
}

TEST(PcxDecoder, RefusalsAndWidth) {
  const std::string pal = std::string(1, '\x0C') + std::string(768, '\x10');
  struct {
    std::string file;
    const char* text;
  } cases[] = {
      {pcx(8, 1, 1, 0, 2, "ab" + std::string(1, '\x0B') + std::string(768, '\0')), "bad color map signature"},
      {pcx(8, 1, 1, 0, 2, "a"), "corrupted PCX"},
      {pcx(8, 1, 1, 0, 2, "\xC5z"), "repeat count spans end of image"},
      {pcx(8, 2, 1, 0, 2, "abcd"), "Can't handle more than 1 bit per pixel"},
      {pcx(8, 5, 1, 0, 2, "abcd"), "Can't handle image with more than 4 planes"},
      {pcx(8, 1, 9, 0, 2, std::string(10, 'a') + pal), "corrupted PCX"},  // rows too short
      {pcx(8, 1, 0, 0, 2, "ab" + pal, 5), "corrupted PCX"},              // x max below x min
  };
  for (const auto& c : cases) {
    const Outcome o = decodeAs(c.file, CXIMAGE_FORMAT_PCX);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.text);
  }
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, pcx(8, 1, 19, 0, 10, std::string(10, 'a') + pal, 10),
                              CXIMAGE_FORMAT_PCX))
      << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 10u);
}

TEST(WbmpDecoder, RowsTopFirstAndRefusals) {
  const std::string file = std::string("\0\0\x0A\x03", 4) + std::string("\xFF\xC0\x00\x00\x80\x40", 6);
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, file, CXIMAGE_FORMAT_WBMP));
  EXPECT_EQ(img.GetWidth(), 10u);
  EXPECT_EQ(img.GetPixelIndex(9, 2), 1);  // top row all white
  EXPECT_EQ(img.GetPixelIndex(0, 1), 0);
  EXPECT_EQ(img.GetPixelIndex(0, 0), 1);
  EXPECT_EQ(img.GetPixelIndex(9, 0), 1);
  EXPECT_EQ(decodeAs(std::string("\x01\0\x0A\x03", 4), CXIMAGE_FORMAT_WBMP).error, "Unsupported WBMP type");
  EXPECT_EQ(decodeAs(file.substr(0, 8), CXIMAGE_FORMAT_WBMP).error, "Corrupted WBMP");
}

// An 8-bit grey TIFF written by libtiff: the size, then whatever write does.
template <class Write>
std::string greyTiff(uint32_t w, uint32_t h, Write write) {
  std::string path = (std::filesystem::temp_directory_path() / "cximage-tiff-XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  if (TIFF* t = TIFFOpen(path.c_str(), "w")) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    write(t);
    TIFFClose(t);
  }
  std::string bytes = imgtest::readFile(path);
  std::filesystem::remove(path);
  return bytes;
}

// 3 x 2 pixels (10 20 30 / 40 50 60, top row first) with an orientation.
std::string orientedTiff(uint16_t orientation) {
  return greyTiff(3, 2, [&](TIFF* t) {
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    uint8_t rows[2][3] = {{10, 20, 30}, {40, 50, 60}};
    for (uint32_t r = 0; r < 2; ++r) TIFFWriteScanline(t, rows[r], r, 0);
  });
}

// Every orientation shows the stored picture as the TIFF standard says: where the stored top row
// and left column end up (6 is turned clockwise to be shown, 8 counter-clockwise).
TEST(TifDecoder, EveryOrientationAsTheStandardShowsIt) {
  struct {
    uint16_t orientation;
    const char* shown;  // rows top first
  } cases[] = {
      {1, "10 20 30/40 50 60"}, {2, "30 20 10/60 50 40"}, {3, "60 50 40/30 20 10"},
      {4, "40 50 60/10 20 30"}, {5, "10 40/20 50/30 60"}, {6, "40 10/50 20/60 30"},
      {7, "60 30/50 20/40 10"}, {8, "30 60/20 50/10 40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, orientedTiff(c.orientation), CXIMAGE_FORMAT_TIF)) << img.GetLastError();
    std::string shown;
    for (int y = int(img.GetHeight()) - 1; y >= 0; --y) {
      for (int x = 0; x < int(img.GetWidth()); ++x)
        shown += std::to_string(img.GetPixelIndex(x, y)) + (x + 1 < int(img.GetWidth()) ? " " : "");
      if (y) shown += "/";
    }
    EXPECT_EQ(shown, c.shown);
  }
  // Asked for its size only: the stored size of the page asked for, and no success for a page
  // that is not there.
  for (int frame : {0, 1}) {
    CxImage img;
    img.SetEscape(-1);
    img.SetFrame(frame);
    EXPECT_EQ(imgtest::decode(img, orientedTiff(6), CXIMAGE_FORMAT_TIF), frame == 0);
    EXPECT_EQ(img.GetWidth(), frame == 0 ? 3u : 0u);
  }
}

// Position and resolution tags stored as FLOAT or DOUBLE, some holding NaN or values no int
// holds, read by type and with the type guessed: the picture decodes, a position or resolution
// that is no number leaves the offset or DPI as it was, one beyond an int is clamped. The
// sanitizer build checks that no such value is converted.
TEST(TifDecoder, FloatAndDoublePositionsAndResolutions) {
  struct {
    const char* file;
    int32_t x, y, xDpi, yDpi;
  } cases[] = {
      {"position-nan.tif", 0, 0, 96, 96},
      {"position-float-double.tif", 1, 2, 96, 96},
      {"position-double-float-mm.tif", 3, 0, 96, 96},
      {"position-huge.tif", -1000000000, 1000000000, 96, 96},
      {"resolution-nan.tif", 0, 0, 96, 96},
      {"resolution-float-double-cm.tif", 0, 0, 300, 183},
      {"resolution-rational-position-float.tif", -1, 4, 300, 300},
  };
  for (const auto& c : cases) {
    const std::string file =
        imgtest::readFile(std::filesystem::path(MJ_SOURCE_DIR) / "tests/data/tiff" / c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    for (uint32_t type : {CXIMAGE_FORMAT_TIF, CXIMAGE_FORMAT_UNKNOWN}) {
      SCOPED_TRACE(std::string(c.file) + " as type " + std::to_string(type));
      CxImage img;
      ASSERT_TRUE(imgtest::decode(img, file, type)) << img.GetLastError();
      EXPECT_EQ(img.GetType(), uint32_t(CXIMAGE_FORMAT_TIF));
      ASSERT_EQ(img.GetWidth(), 2u);
      EXPECT_EQ(img.GetPixelIndex(0, 1), 10);  // top row first in the file
      EXPECT_EQ(img.GetPixelIndex(1, 0), 40);
      EXPECT_EQ(img.GetXOffset(), c.x);
      EXPECT_EQ(img.GetYOffset(), c.y);
      EXPECT_EQ(img.GetXDPI(), c.xDpi);
      EXPECT_EQ(img.GetYDPI(), c.yDpi);
    }
  }
}

// A grey JPEG of 8 x 8 pixels whose frame header then claims w x h.
std::string jpegClaiming(uint16_t w, uint16_t h) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = c.image_height = 8;
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  uint8_t row[8] = {0, 32, 64, 96, 128, 160, 192, 224};
  JSAMPROW rows[1] = {row};
  while (c.next_scanline < 8) jpeg_write_scanlines(&c, rows, 1);
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  const size_t sof = bytes.find("\xFF\xC0");
  if (sof != std::string::npos) bytes.replace(sof + 5, 4, {char(h >> 8), char(h), char(w >> 8), char(w)});
  return bytes;
}

// Headers that claim more pixels than the rest of their file can code are refused before a
// picture of that size is made; the same headers with the data they need still decode. Each
// claim is within the pixel budget, so only the file's size can refuse it.
TEST(Decoders, HeadersClaimingMoreThanTheirDataAreRefused) {
  // GIF: a 4000 x 4000 frame from a few bytes of LZW codes.
  const std::string gifHead = "GIF89a" + le16(4000) + le16(4000) + "\x80" + std::string("\0\0", 2) +
                              std::string("\0\0\0\xFF\xFF\xFF", 6) + "," + le16(0) + le16(0) +
                              le16(4000) + le16(4000) + std::string(1, '\0') + "\x02";
  const std::string gifCodes = std::string("\x02\x0C\x02", 3) + std::string(1, '\0') + ";";
  // TIFF: 4000 x 4000 uncompressed bytes, of which the file holds 100.
  const std::string shortTiff = greyTiff(4000, 4000, [](TIFF* t) {
    std::string some(100, '\x40');
    TIFFWriteRawStrip(t, 0, some.data(), tmsize_t(some.size()));
  });
  // JPEG 2000: 4000 x 4000 in 16 x 16 tiles, with one tile's data in the file.
  std::string j2k = "\xFF\x4F\xFF\x51" + std::string("\0\x29\0\0", 4);
  for (uint32_t v : {4000u, 4000u, 0u, 0u, 16u, 16u, 0u, 0u})
    j2k += std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  j2k += std::string("\0\x01\x07\x01\x01", 5);
  j2k += std::string("\xFF\x52\0\x0C\0\0\0\x01\0\0\x02\x02\0\x01", 14);
  j2k += std::string("\xFF\x5C\0\x04\x40\x40", 6);
  j2k += std::string("\xFF\x90\0\x0A\0\0\0\0\0\0\x00\x01\xFF\x93\0\0\0\0\xFF\xD9", 20);
  struct {
    const char* name;
    std::string file;
    uint32_t type;
    const char* error;  // nullptr: the decoder gives no text
  } cases[] = {
      {"GIF", gifHead + gifCodes, CXIMAGE_FORMAT_GIF, nullptr},
      {"JPEG", jpegClaiming(4000, 4000), CXIMAGE_FORMAT_JPG, "JPEG data too short for its dimensions"},
      {"TIFF", shortTiff, CXIMAGE_FORMAT_TIF, "TIFF data too short for its dimensions"},
      {"JPEG 2000", j2k, CXIMAGE_FORMAT_JPC, "error: cannot load image data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CxImage img;
    EXPECT_FALSE(imgtest::decode(img, c.file, c.type));
    if (c.error) {
      EXPECT_STREQ(img.GetLastError(), c.error);
    }
    EXPECT_EQ(img.GetWidth(), 0u);
  }
  // The GIF with bytes enough for codes that could stand for its pixels, and the JPEG at the size
  // it was made.
  std::string enough = gifHead;
  for (int i = 0; i < 8; ++i) enough += std::string("\xFF", 1) + std::string(255, '\0');
  CxImage gif;
  EXPECT_TRUE(imgtest::decode(gif, enough + gifCodes, CXIMAGE_FORMAT_GIF));
  EXPECT_EQ(gif.GetWidth(), 4000u);
  CxImage jpg;
  EXPECT_TRUE(imgtest::decode(jpg, jpegClaiming(8, 8), CXIMAGE_FORMAT_JPG)) << jpg.GetLastError();
}

// A placeable metafile with the given box, and a red rectangle from a quarter to three quarters.
std::string wmf(int16_t right, int16_t bottom, uint16_t inch, bool goodChecksum = true) {
  auto rec = [](uint16_t func, std::vector<uint16_t> params) {
    std::string r = le32(uint32_t(3 + params.size())) + le16(func);
    for (uint16_t p : params) r += le16(p);
    return r;
  };
  std::string body = rec(0x020B, {0, 0}) + rec(0x020C, {uint16_t(bottom), uint16_t(right)});
  body += le32(7) + le16(0x02FC) + le16(0) + le32(0x0000FF) + le16(0);
  body += rec(0x012D, {0});
  body += rec(0x041B, {uint16_t(bottom * 3 / 4), uint16_t(right * 3 / 4), uint16_t(bottom / 4),
                       uint16_t(right / 4)});
  body += rec(0, {});
  uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(right), uint16_t(bottom), inch, 0, 0};
  uint16_t sum = 0;
  for (uint16_t w : words) sum ^= w;
  if (!goodChecksum) sum ^= 1;
  std::string s = le32(0x9AC6CDD7) + le16(0) + le16(0) + le16(0) + le16(uint16_t(right)) +
                  le16(uint16_t(bottom)) + le16(inch) + le32(0) + le16(sum);
  s += le16(1) + le16(9) + le16(0x300) + le32(uint32_t((18 + body.size()) / 2)) + le16(1) +
       le32(7) + le16(0);
  return s + body;
}

TEST(WmfDecoder, PlaysPlaceableMetafiles) {
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, wmf(1440, 1440, 1440), CXIMAGE_FORMAT_WMF)) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 96u);  // one inch at 96 pixels to the inch
  EXPECT_EQ(img.GetHeight(), 96u);
  int px[4];
  imgtest::rgbaAt(img, 48, 48, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_LT(px[1], 20);
  imgtest::rgbaAt(img, 3, 3, px);  // not painted: the window colour
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[2], 255);

  CxImage wide;
  ASSERT_TRUE(imgtest::decode(wide, wmf(30000, 7500, 360), CXIMAGE_FORMAT_WMF));
  EXPECT_EQ(wide.GetWidth(), 4000u);
  EXPECT_EQ(wide.GetHeight(), 1000u);

  EXPECT_EQ(decodeAs(wmf(1440, 1440, 1440, false), CXIMAGE_FORMAT_WMF).error, "corrupted WMF");
  EXPECT_EQ(decodeAs(wmf(1440, 1440, 0), CXIMAGE_FORMAT_WMF).error, "corrupted WMF");
  EXPECT_EQ(decodeAs(wmf(0, 1440, 1440), CXIMAGE_FORMAT_WMF).error, "empty WMF");
  // An enhanced metafile has no player here.
  EXPECT_EQ(decodeAs(le32(1) + le32(108) + std::string(100, '\0'), CXIMAGE_FORMAT_WMF).error,
            "corrupted WMF");
}

// A clip rectangle makes libwmf's drawing keep a list of rectangles; the sanitizer build checks
// that the decoder frees it with the picture.
TEST(WmfDecoder, ClipRectangleLeavesNothingBehind) {
  const std::string file = imgtest::readFile(std::filesystem::path(MJ_SOURCE_DIR) / "tests/data/wmf/clip.wmf");
  ASSERT_FALSE(file.empty());
  CxImage img;
  imgtest::decode(img, file, CXIMAGE_FORMAT_WMF);  // played or refused, nothing may stay behind
}

// A filled ellipse makes libwmf's drawing keep a polygon buffer; the sanitizer build checks that
// the decoder frees it with the picture.
TEST(WmfDecoder, FilledEllipseLeavesNothingBehind) {
  const std::string file = imgtest::readFile(std::filesystem::path(MJ_SOURCE_DIR) / "tests/data/wmf/ellipse.wmf");
  ASSERT_FALSE(file.empty());
  for (int i = 0; i < 2; ++i) {
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, file, CXIMAGE_FORMAT_WMF)) << img.GetLastError();
    ASSERT_EQ(img.GetWidth(), 96u);
    ASSERT_EQ(img.GetHeight(), 64u);
    int px[4];
    imgtest::rgbaAt(img, 2, 2, px);  // outside the ellipse: the window colour
    EXPECT_EQ(px[0] + px[1] + px[2], 3 * 255);
    int dark = 0;  // the outline crosses the middle row twice
    for (int x = 0; x < 96; ++x) {
      imgtest::rgbaAt(img, x, 32, px);
      dark += px[0] + px[1] + px[2] < 3 * 128;
    }
    EXPECT_GE(dark, 2);
  }
}

TEST(JasDecoder, FormatFromTheDataAndFrames) {
  const std::string pgm = "P5\n2 1\n255\n" + std::string("\x10\x20", 2);
  CxImage img;
  ASSERT_TRUE(imgtest::decode(img, pgm, CXIMAGE_FORMAT_PGX));  // a PNM asked for as PGX
  EXPECT_EQ(img.GetType(), uint32_t(CXIMAGE_FORMAT_PGX));
  EXPECT_EQ(img.GetBpp(), 8);
  EXPECT_EQ(img.GetNumFrames(), 1);
  EXPECT_EQ(img.GetPixelIndex(1, 0), 0x20);

  CxImage frame;
  frame.SetFrame(1);
  EXPECT_FALSE(imgtest::decode(frame, pgm, CXIMAGE_FORMAT_PNM));
  EXPECT_STREQ(frame.GetLastError(), "wrong frame!");

  // Signed 12-bit PGX goes through the 8-bit sRGB conversion: -2048 black, 2047 white.
  const std::string pgx = "PG ML -12 2 1\n" + std::string("\xF8\x00\x07\xFF", 4);
  CxImage s;
  ASSERT_TRUE(imgtest::decode(s, pgx, CXIMAGE_FORMAT_PGX)) << s.GetLastError();
  EXPECT_EQ(s.GetBpp(), 24);
  EXPECT_EQ(s.GetPixelColor(0, 0).rgbRed, 0);
  EXPECT_EQ(s.GetPixelColor(1, 0).rgbRed, 255);

  EXPECT_EQ(decodeAs("P5\n4000000 4000000\n255\n", CXIMAGE_FORMAT_PNM).error,
            "error: cannot load image data");
  // Run-length Sun rasters are not read.
  std::string ras;
  for (uint32_t v : {0x59A66A95u, 1u, 1u, 8u, 2u, 2u, 0u, 0u})
    ras += std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  EXPECT_EQ(decodeAs(ras + "xx", CXIMAGE_FORMAT_RAS).error, "error: cannot load image data");
}

TEST(JpegDecoder, EmptyAndHeaderOnlyFiles) {
  EXPECT_EQ(decodeAs("", CXIMAGE_FORMAT_JPG).error, "Empty input file");
  const Outcome o = decodeAs(std::string("\xFF\xD8\xFF\xD9", 4), CXIMAGE_FORMAT_JPG);
  EXPECT_FALSE(o.ok);
  EXPECT_FALSE(o.error.empty());
}

// One EXIF directory in either byte order, its values given as numbers and written the way the
// file's order stores them; values longer than 4 bytes go after the directory.
struct ExifEntry {
  uint16_t tag, format;
  uint64_t bits;  // the value's bits: an integer, or a float's or a double's representation
};

std::string exifJpeg(bool motorola, const std::vector<ExifEntry>& entries) {
  auto num = [&](uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char(v >> (8 * (motorola ? bytes - 1 - i : i)));
    return s;
  };
  const size_t dataAt = 8 + 2 + 12 * entries.size() + 4;
  std::string tiff = (motorola ? "MM" : "II") + num(42, 2) + num(8, 4) + num(entries.size(), 2);
  std::string data;
  for (const ExifEntry& e : entries) {
    const bool rational = e.format == 5 || e.format == 10;
    const int size = e.format == 3 ? 2 : (rational || e.format == 12) ? 8 : 4;
    std::string value =
        rational ? num(e.bits >> 32, 4) + num(e.bits & 0xFFFFFFFF, 4) : num(e.bits, size);
    tiff += num(e.tag, 2) + num(e.format, 2) + num(1, 4);
    if (size > 4) {
      tiff += num(dataAt + data.size(), 4);
      data += value;
    } else {
      tiff += value + std::string(4 - size, '\0');
    }
  }
  tiff += num(0, 4) + data;
  const std::string app1 = "Exif" + std::string(2, '\0') + tiff;
  std::string jpeg = jpegClaiming(8, 8);
  return jpeg.insert(
      2, "\xFF\xE1" + std::string{char((app1.size() + 2) >> 8), char(app1.size() + 2)} + app1);
}

uint64_t floatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
uint64_t doubleBits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

// EXIF floats and doubles are read in the file's byte order, like its integers; a value that is
// no whole number an int can hold (NaN, infinite, too large) leaves its field as it was. The
// sanitizer build checks that no such value is ever converted.
TEST(JpegDecoder, ExifNumbersInTheFilesByteOrderAndValuesNoIntHolds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  constexpr uint16_t kOrientation = 0x0112, kXResolution = 0x011A, kUnit = 0x0128, kIso = 0x8827;
  constexpr uint16_t kShort = 3, kRational = 5, kSLong = 9, kFloat = 11, kDouble = 12;
  const ExifEntry orientation3{kOrientation, kShort, 3};
  const ExifEntry inches{kUnit, kShort, 2};
  struct {
    const char* name;
    std::vector<ExifEntry> entries;
    int orientation, xDpi, iso;
  } cases[] = {
      {"float 6", {{kOrientation, kFloat, floatBits(6)}}, 6, 96, 0},
      {"double 6", {{kOrientation, kDouble, doubleBits(6)}}, 6, 96, 0},
      {"float 9 is no rotation", {orientation3, {kOrientation, kFloat, floatBits(9)}}, 0, 96, 0},
      {"float NaN", {orientation3, {kOrientation, kFloat, floatBits(float(nan))}}, 3, 96, 0},
      {"double NaN", {orientation3, {kOrientation, kDouble, doubleBits(nan)}}, 3, 96, 0},
      {"float infinity", {orientation3, {kOrientation, kFloat, floatBits(float(inf))}}, 3, 96, 0},
      {"double -infinity", {orientation3, {kOrientation, kDouble, doubleBits(-inf)}}, 3, 96, 0},
      {"float -3e9", {orientation3, {kOrientation, kFloat, floatBits(-3e9f)}}, 3, 96, 0},
      {"double 1e10", {orientation3, {kOrientation, kDouble, doubleBits(1e10)}}, 3, 96, 0},
      {"resolution float 300", {inches, {kXResolution, kFloat, floatBits(300)}}, 0, 300, 0},
      {"resolution double 254", {inches, {kXResolution, kDouble, doubleBits(254)}}, 0, 254, 0},
      {"resolution rational",
       {inches, {kXResolution, kRational, (uint64_t{600} << 32) | 2}},
       0,
       300,
       0},
      {"resolution float NaN", {inches, {kXResolution, kFloat, floatBits(float(nan))}}, 0, 96, 0},
      {"resolution float 3e9", {inches, {kXResolution, kFloat, floatBits(3e9f)}}, 0, 96, 0},
      {"resolution double 1e300", {inches, {kXResolution, kDouble, doubleBits(1e300)}}, 0, 96, 0},
      {"ISO 2", {{kIso, kShort, 2}}, 0, 96, 400},
      {"ISO float 2", {{kIso, kFloat, floatBits(2)}}, 0, 96, 400},
      {"ISO -2e9 times 200", {{kIso, kSLong, uint32_t(-2000000000)}}, 0, 96, 0},
  };
  for (const auto& c : cases) {
    for (bool motorola : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (motorola ? ", Motorola order" : ", Intel order"));
      const std::string file = exifJpeg(motorola, c.entries);
      std::FILE* f = fmemopen(const_cast<char*>(file.data()), file.size(), "rb");
      ASSERT_TRUE(f);
      CxIOFile stream(f);
      CxImageJPG jpg;
      EXPECT_TRUE(jpg.Decode(&stream)) << jpg.GetLastError();
      std::fclose(f);
      EXPECT_TRUE(jpg.GetExifInfo().IsExif);
      EXPECT_EQ(jpg.GetExifInfo().Orientation, c.orientation);
      EXPECT_EQ(jpg.GetXDPI(), c.xDpi);
      EXPECT_EQ(jpg.GetExifInfo().ISOequivalent, c.iso);
    }
  }
}

// EXIF decodes a file in memory, as the decoder reads it.
EXIFINFO exifOf(const std::string& file) {
  std::FILE* f = fmemopen(const_cast<char*>(file.data()), file.size(), "rb");
  EXPECT_TRUE(f);
  if (!f) return {};
  CxIOFile stream(f);
  CxImageJPG jpg;
  EXPECT_TRUE(jpg.Decode(&stream)) << jpg.GetLastError();
  std::fclose(f);
  return jpg.GetExifInfo();
}

// RATIONAL is two unsigned numbers, SRATIONAL two signed ones: the same bits 0xFFFFFFFF / 1 are
// 4294967295 in the one and -1 in the other. As an orientation, 4294967295 is no int and leaves
// the one before.
TEST(JpegDecoder, ExifRationalsUnsignedAndSigned) {
  constexpr uint16_t kOrientation = 0x0112, kExposureTime = 0x829A, kExposureBias = 0x9204;
  constexpr uint16_t kShort = 3, kRational = 5, kSRational = 10;
  const uint64_t allOnesOverOne = (uint64_t{0xFFFFFFFF} << 32) | 1;
  for (bool motorola : {false, true}) {
    SCOPED_TRACE(motorola ? "Motorola order" : "Intel order");
    const EXIFINFO unsignedOnes =
        exifOf(exifJpeg(motorola, {{kExposureTime, kRational, allOnesOverOne}}));
    EXPECT_EQ(unsignedOnes.ExposureTime, 4294967295.0f);
    const EXIFINFO half =
        exifOf(exifJpeg(motorola, {{kExposureTime, kRational, (uint64_t{0x80000000} << 32) | 2}}));
    EXPECT_EQ(half.ExposureTime, 1073741824.0f);
    const EXIFINFO signedOnes =
        exifOf(exifJpeg(motorola, {{kExposureBias, kSRational, allOnesOverOne}}));
    EXPECT_EQ(signedOnes.ExposureBias, -1.0f);
    const EXIFINFO orientation = exifOf(
        exifJpeg(motorola, {{kOrientation, kShort, 3}, {kOrientation, kRational, allOnesOverOne}}));
    EXPECT_EQ(orientation.Orientation, 3);
  }
}

}  // namespace
