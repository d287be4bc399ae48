/*
 * Checks CxImage's in-memory picture without any file: the layout of the block that Create builds,
 * the empty state every refused Create leaves, resolution and codec options, and how CopyInfo, the
 * copy constructor and Transfer hand a picture on. Further tests cover palette entries and the
 * nearest-index cache, bit packing at 1 and 4 bits, reads outside the picture, and in-place
 * conversion of 16-bit words. The transform tests share fill, which gives each pixel and alpha
 * value its own pattern, and samePixels, which compares whole RGBQUADs. Each flip, mirror or
 * rotation is undone and the result compared with a copy.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CxImage/CxImage.h"

namespace {

// Unsupported depths are raised to the next one stored: 0 to 1, 2 to 4, 5 to 8, and 9 or 32 to 24.
// A row is padded to four bytes, so 5 pixels at 4 bits are 20 bits, or 3 bytes rounded up to 4.
// The block is then 40 + 16 * 4 + 4 * 3 = 116 bytes.
TEST(CxImageCreate, LayoutOfTheBlock) {
  struct Case {
    uint32_t w, h, bpp;
    uint16_t depth;
    uint32_t colours, eff, size;
  } cases[] = {
      {5, 3, 24, 24, 0, 16, 40 + 0 + 48},
      {5, 3, 2, 4, 16, 4, 40 + 64 + 12},
      {5, 3, 0, 1, 2, 4, 40 + 8 + 12},
      {5, 3, 5, 8, 256, 8, 40 + 1024 + 24},
      {5, 3, 9, 24, 0, 16, 88},
      {5, 3, 32, 24, 0, 16, 88},
  };
  for (const Case& c : cases) {
    CxImage img;
    ASSERT_NE(img.Create(c.w, c.h, c.bpp, 4), nullptr);
    EXPECT_EQ(img.GetBpp(), c.depth);
    EXPECT_EQ(img.GetEffWidth(), c.eff);
    EXPECT_EQ(img.GetSize(), c.size);
    EXPECT_EQ(img.GetPaletteSize(), c.colours * 4);
    EXPECT_EQ(img.GetType(), 4u);
    EXPECT_EQ(img.GetHeader().biSizeImage, c.eff * c.h);
    // The pixels start right after the 40-byte header and the palette, with no gap.
    EXPECT_EQ(img.GetBits(), static_cast<const uint8_t*>(img.GetDIB()) + 40 + c.colours * 4);
    for (uint32_t i = 0; i < c.colours; ++i) EXPECT_EQ(img.GetPaletteColor(uint8_t(i)).rgbRed, 0);
  }
}

// Every refusal leaves an empty picture whose dimensions no longer admit pixel writes.
TEST(CxImageCreate, RefusalsLeaveTheImageEmpty) {
  // 4097 x 4096 is one row past 4096 x 4096 = 16,777,216, and it is refused even at 1 bpp. The
  // budget therefore counts pixels, not bytes.
  struct Case {
    uint32_t w, h, bpp;
    const char* error;
  } cases[] = {
      {0, 10, 8, "CxImage::Create : width and height must be greater than zero"},
      {10, 0, 8, "CxImage::Create : width and height must be greater than zero"},
      {100000, 100000, 24, "CXIMAGE_MAX_MEMORY exceeded"},
      {0x80000000u, 1, 1, "CXIMAGE_MAX_MEMORY exceeded"},   // width beyond the header's i32
      {70000, 70000, 8, "CXIMAGE_MAX_MEMORY exceeded"},     // image size beyond 32 bits
      {0xFFFFFFFFu, 0xFFFFFFFFu, 24, "CXIMAGE_MAX_MEMORY exceeded"},
      {4097, 4096, 1, "CxImage::Create : picture larger than the pixel budget"},  // 16 M pixels
  };
  for (const Case& c : cases) {
    // Starting from a valid picture shows that a refusal also drops what was held before.
    CxImage img(8, 8, 8);
    ASSERT_TRUE(img.IsValid());
    EXPECT_EQ(img.Create(c.w, c.h, c.bpp), nullptr);
    EXPECT_STREQ(img.GetLastError(), c.error);
    EXPECT_FALSE(img.IsValid());
    EXPECT_FALSE(img.IsInside(0, 0));
    // After a refusal these writes must do nothing, since no pixel memory or alpha plane remains.
    img.SetPixelIndex(0, 0, 1);
    img.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 4}, true);
    img.AlphaCreate();
    EXPECT_FALSE(img.AlphaIsValid());
    EXPECT_EQ(img.GetBits(), nullptr);
  }
}

TEST(CxImageInfo, ResolutionAndOptions) {
  CxImage img;
  struct Case {
    int32_t dpi, stored, ppm;
  } cases[] = {{0, 96, 3780}, {-5, 96, 3780}, {300, 300, 11811}, {72, 72, 2835}};
  // A dpi of zero or below is stored as 96. Pixels per metre is dpi / 0.0254 rounded, so 300 gives
  // 11811.02, stored as 11811, and 72 gives 2834.6, stored as 2835.
  for (const Case& c : cases) {
    img.SetXDPI(c.dpi);
    img.SetYDPI(c.dpi);
    EXPECT_EQ(img.GetXDPI(), c.stored);
    EXPECT_EQ(img.GetHeader().biXPelsPerMeter, c.ppm);
    EXPECT_EQ(img.GetHeader().biYPelsPerMeter, c.ppm);
  }
  CxImage png(4);
  // With no type given, the option goes to the picture's own type 4. That is why asking for type 4
  // returns the same 7, while type 16 is refused and reads as 0.
  EXPECT_TRUE(png.SetCodecOption(7));
  EXPECT_EQ(png.GetCodecOption(), 7u);
  EXPECT_EQ(png.GetCodecOption(4), 7u);
  EXPECT_FALSE(png.SetCodecOption(1, 16));
  EXPECT_EQ(png.GetCodecOption(16), 0u);
  EXPECT_EQ(png.GetTransIndex(), -1);
  EXPECT_TRUE(png.IsEnabled());
  EXPECT_EQ(png.AlphaGetMax(), 255);
}

TEST(CxImageInfo, CopyInfoTransferAndCopy) {
  CxImage src(6, 4, 24, 4);
  src.SetTransIndex(3);
  src.SetXDPI(200);
  src.AlphaCreate();
  src.AlphaSet(1, 1, 7);
  src.SetPixelColor(2, 3, RGBQUAD{9, 8, 7, 0});

  CxImage holder(2, 2, 8);
  // CopyInfo takes effect only on a picture that holds no pixels. Even then it copies settings and
  // no pixels.
  holder.CopyInfo(src);  // holds a picture: nothing changes
  EXPECT_EQ(holder.GetTransIndex(), -1);
  CxImage empty;
  empty.CopyInfo(src);
  EXPECT_EQ(empty.GetTransIndex(), 3);
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetBits(), nullptr);

  // The copy gets its own pixel buffer and its own alpha plane.
  CxImage copy(src);
  EXPECT_EQ(copy.GetPixelColor(2, 3, false).rgbRed, 7);
  EXPECT_EQ(copy.AlphaGet(1, 1), 7);
  EXPECT_NE(copy.GetBits(), src.GetBits());

  CxImage dst(3, 3, 1);
  // Transfer takes pixels, settings and alpha, and leaves the source empty with an empty error
  // string.
  EXPECT_TRUE(dst.Transfer(src));
  EXPECT_EQ(dst.GetWidth(), 6u);
  EXPECT_EQ(dst.GetXDPI(), 200);
  EXPECT_EQ(dst.AlphaGet(1, 1), 7);
  EXPECT_FALSE(src.IsValid());
  EXPECT_FALSE(src.AlphaIsValid());
  EXPECT_EQ(src.GetWidth(), 0u);
  EXPECT_EQ(src.GetHeight(), 0u);
  EXPECT_STREQ(src.GetLastError(), "");
}

TEST(CxImageInfo, ClearAndBits) {
  CxImage one(9, 2, 1);
  // The fill value is repeated across each byte. At 1 bpp the value 1 gives 0xFF, and at 4 bpp the
  // low nibble of 0x3A fills both nibbles to give 0xAA.
  one.Clear(1);
  EXPECT_EQ(one.GetBits()[0], 0xFF);
  CxImage four(3, 2, 4);
  four.Clear(0x3A);
  EXPECT_EQ(four.GetBits()[0], 0xAA);
  // Row 2 of a 2-row picture does not exist, so the call returns null.
  EXPECT_EQ(four.GetBits(2), nullptr);
  EXPECT_EQ(four.GetBits(1), four.GetBits() + four.GetEffWidth());
}

TEST(CxImagePalette, Entries) {
  CxImage img(4, 4, 4);
  // Index 20 is past the 16 entries of a 4-bit palette and reads as zero.
  EXPECT_EQ(img.GetPaletteColor(20).rgbRed, 0);
  img.SetGrayPalette();
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(img.GetPaletteColor(i).rgbGreen, i * 17);
  // A 4-bit grey palette runs in steps of 17, from 0 to 255, yet IsGrayScale still rejects it.
  EXPECT_FALSE(img.IsGrayScale());  // a 16-step ramp is not (i, i, i)
  CxImage grey(2, 2, 8);
  grey.SetGrayPalette();
  EXPECT_TRUE(grey.IsGrayScale());

  const uint8_t reds[3] = {1, 2, 3};
  // With one array, SetPaletteRGB writes each value to all three channels of its entry.
  img.SetPaletteRGB(3, reds);  // one array: greys
  EXPECT_EQ(img.GetPaletteColor(2).rgbBlue, 3);
  const rgb_color rgb[2] = {{10, 20, 30}, {40, 50, 60}};
  img.SetPalette(rgb, 2);
  EXPECT_EQ(img.GetPaletteColor(1).rgbRed, 40);
  EXPECT_EQ(img.GetPaletteColor(1).rgbBlue, 60);
}

TEST(CxImagePalette, NearestIndexAndItsCache) {
  CxImage img(2, 2, 1);
  img.SetPaletteColor(0, 0, 0, 0);
  img.SetPaletteColor(1, 20, 20, 20);
  const RGBQUAD c{10, 10, 10, 0};
  // (10, 10, 10) is 10 away from both entries in every channel.
  EXPECT_EQ(img.GetNearestIndex(c), 0);  // a tie: the first wins
  // The repeat must give the same answer. It then takes a palette change to move the result.
  EXPECT_EQ(img.GetNearestIndex(c), 0);
  img.SetPaletteColor(1, 10, 10, 10);
  // After the palette changes, the cached answer must not be reused.
  EXPECT_EQ(img.GetNearestIndex(c), 1);
}

TEST(CxImagePixels, PackingAndOutsideReads) {
  CxImage one(10, 2, 1);
  // Only the lowest bit of the value is stored. Pixel 0 is the top bit of its byte, so 3 becomes
  // 0x80.
  one.SetPixelIndex(0, 0, 3);  // the lowest bit
  EXPECT_EQ(one.GetPixelIndex(0, 0), 1);
  EXPECT_EQ(one.GetBits()[0], 0x80);
  one.SetPixelIndex(9, 0, 1);
  EXPECT_EQ(one.GetBits()[1], 0x40);
  one.SetPixelIndex(2, 0, 1);
  // Pixels 0 and 2 are set, which makes 0x80 | 0x20 = 0xA0.
  EXPECT_EQ(one.GetPixelIndex(-1, 0), 0xA0);  // the whole first byte
  one.SetTransIndex(1);
  // Once a transparent index is set, a read outside the picture returns that index.
  EXPECT_EQ(one.GetPixelIndex(50, 0), 1);

  CxImage four(3, 1, 4);
  // The first pixel takes the high nibble, so 0xA and 0x5 pack to 0xA5.
  four.SetPixelIndex(0, 0, 0xA);
  four.SetPixelIndex(1, 0, 0x5);
  EXPECT_EQ(four.GetBits()[0], 0xA5);

  CxImage rgb(2, 2, 24);
  // RGBQUAD is in blue, green, red order, so red here is 3.
  rgb.SetPixelColor(1, 1, RGBQUAD{1, 2, 3, 99}, true);  // no alpha plane: colour only
  EXPECT_FALSE(rgb.AlphaIsValid());
  EXPECT_EQ(rgb.GetPixelColor(1, 1).rgbRed, 3);
  rgb.SetPixelColorRef(0, 0, RGB(200, 100, 50));
  // Pixels are stored as blue, green, red, so the first byte of RGB(200, 100, 50) is 50.
  EXPECT_EQ(rgb.GetPixelPointer(0, 0)[0], 50);
  EXPECT_EQ(rgb.GetPixelColor(-3, 0).rgbRed, 200);  // no transparent index: pixel (0, 0)
  rgb.AlphaCreate();
  rgb.AlphaSet(0, 0, 17);
  EXPECT_EQ(rgb.GetPixelColor(0, 0).rgbReserved, 17);
  EXPECT_EQ(rgb.AlphaGet(5, 5), 0);
  rgb.AlphaSet(-1, 0, 3);  // outside: nothing
  // x = 2 is one past the last column, so no pointer is given.
  EXPECT_EQ(rgb.AlphaGetPointer(2, 0), nullptr);

  uint8_t buf[7] = {1, 2, 3, 4, 5, 6, 7};
  // Only whole triples are swapped. Bytes 1..6 become 3,2,1,6,5,4, and the odd seventh byte stays
  // 7.
  rgb.RGBtoBGR(buf, 7);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(buf[5], 4);
  EXPECT_EQ(buf[6], 7);
}

TEST(CxImagePixels, BitfieldsFromSixteenBitWords) {
  CxImage img(2, 1, 24);
  // 5-6-5 white and 5-5-5 red, converted in place.
  uint8_t* bits = img.GetBits();
  // The little-endian words are 0xFFFF (565 white) and 0xF800.
  bits[0] = 0xFF;
  bits[1] = 0xFF;
  bits[2] = 0x00;
  bits[3] = 0xF8;
  img.Bitfield2RGB(bits, 0xF800, 0x07E0, 0x001F, 16);
  // Six green bits 0x3F shifted left by 2 give 0xFC, and five red bits 0x1F shifted left by 3 give
  // 0xF8.
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbGreen, 0xFC);
  EXPECT_EQ(img.GetPixelColor(1, 0).rgbRed, 0xF8);
  // Masks from a file can be anything: no shift may go wrong.
  img.Bitfield2RGB(bits, 0xFFFF, 0, 0xFFFF, 16);
  img.Bitfield2RGB(bits, 0, 0, 0, 16);
}

// A pattern that tells every pixel apart.
void fill(CxImage& img) {
  for (int i = 0; i < 256; ++i)
    img.SetPaletteColor(uint8_t(i), uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
  for (int32_t y = 0; y < int32_t(img.GetHeight()); ++y)
    for (int32_t x = 0; x < int32_t(img.GetWidth()); ++x) {
      // At 1 bpp only the low bit of x*3+y*5+1 is kept, so there neighbours alternate.
      if (img.IsIndexed())
        img.SetPixelIndex(x, y, uint8_t(x * 3 + y * 5 + 1));
      else
        img.SetPixelColor(x, y, RGBQUAD{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 0});
      img.AlphaSet(x, y, uint8_t(x * 7 + y));
    }
}

bool samePixels(const CxImage& a, const CxImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int32_t y = 0; y < int32_t(a.GetHeight()); ++y)
    for (int32_t x = 0; x < int32_t(a.GetWidth()); ++x) {
      RGBQUAD p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
      // memcmp also compares rgbReserved, which carries alpha, so alpha planes must match as well.
      if (std::memcmp(&p, &q, 4) != 0) return false;
    }
  return true;
}

TEST(CxImageTransform, FlipAndMirror) {
  CxImage dot(1, 1, 24);
  dot.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
  EXPECT_TRUE(dot.Flip());
  EXPECT_EQ(dot.GetPixelColor(0, 0).rgbRed, 3);

  // Width 5 leaves the 1- and 4-bit rows ending part-way through a byte.
  for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
    CxImage img(5, 3, bpp);
    img.AlphaCreate();
    fill(img);
    CxImage orig(img);
    ASSERT_TRUE(img.Flip());
    // With 3 rows, row 0 after a flip holds what row 2 held.
    EXPECT_EQ(img.GetPixelColor(1, 0).rgbReserved, orig.GetPixelColor(1, 2).rgbReserved);
    EXPECT_EQ(img.GetPixelIndex(1, 0), orig.GetPixelIndex(1, 2));
    ASSERT_TRUE(img.Flip());
    EXPECT_TRUE(samePixels(img, orig)) << bpp;
    ASSERT_TRUE(img.Mirror());
    for (int x = 0; x < 5; ++x) {
      RGBQUAD p = img.GetPixelColor(x, 1), q = orig.GetPixelColor(4 - x, 1);
      EXPECT_EQ(0, std::memcmp(&p, &q, 4)) << bpp << " x " << x;
    }
  }
  CxImage empty;
  EXPECT_FALSE(empty.Flip());
  EXPECT_FALSE(empty.Mirror());
  EXPECT_FALSE(empty.RotateLeft());
  EXPECT_FALSE(empty.Negative());
}

TEST(CxImageTransform, Rotations) {
  CxImage img(3, 2, 24);
  fill(img);
  CxImage left;
  // RotateLeft with a destination writes the result there and leaves the source unchanged.
  ASSERT_TRUE(img.RotateLeft(&left));
  EXPECT_EQ(img.GetWidth(), 3u);  // unchanged when a destination is given
  ASSERT_EQ(left.GetWidth(), 2u);
  ASSERT_EQ(left.GetHeight(), 3u);
  RGBQUAD bl = img.GetPixelColor(0, 0);
  RGBQUAD p = left.GetPixelColor(1, 0);
  // D(1, 0) = S(0, 2 - 1 - 1) = S(0, 0), by the formula below with a new width of 2.
  EXPECT_EQ(0, std::memcmp(&p, &bl, 4));  // bottom-left went to bottom-right
  CxImage right;
  ASSERT_TRUE(img.RotateRight(&right));
  p = right.GetPixelColor(0, 2);
  EXPECT_EQ(0, std::memcmp(&p, &bl, 4));  // and to the top-left

  for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
    // Both a small picture and a larger, non-square one are rotated at every depth.
    for (auto [w, h] : {std::pair{9u, 10u}, std::pair{100u, 70u}}) {
      CxImage a(w, h, bpp);
      a.AlphaCreate();
      fill(a);
      CxImage orig(a);
      ASSERT_TRUE(a.RotateLeft());
      ASSERT_EQ(a.GetWidth(), h);
      // Pixel by pixel: D(x, y) = S(y, W' - 1 - x).
      bool ok = true;
      for (int32_t y = 0; y < int32_t(w) && ok; ++y)
        for (int32_t x = 0; x < int32_t(h) && ok; ++x) {
          RGBQUAD d = a.GetPixelColor(x, y), s = orig.GetPixelColor(y, int32_t(h) - 1 - x);
          ok = std::memcmp(&d, &s, 4) == 0;
        }
      EXPECT_TRUE(ok) << bpp << " " << w;
      ASSERT_TRUE(a.RotateRight());
      EXPECT_TRUE(samePixels(a, orig)) << bpp << " " << w;
    }
  }
}

TEST(CxImageTransform, Negative) {
  CxImage colour(3, 1, 4);
  colour.SetPaletteColor(1, 10, 20, 30);
  colour.SetPixelIndex(0, 0, 1);
  ASSERT_TRUE(colour.Negative());
  // For a colour palette the entries are inverted (10 becomes 245) and the indices stay.
  EXPECT_EQ(colour.GetPixelIndex(0, 0), 1);
  EXPECT_EQ(colour.GetPaletteColor(1).rgbRed, 245);

  CxImage grey(3, 1, 8);
  grey.SetGrayPalette();
  grey.SetPixelIndex(0, 0, 10);
  ASSERT_TRUE(grey.Negative());
  // For a grey palette it is the indices that are inverted, 10 becoming 245, and the palette
  // stays.
  EXPECT_EQ(grey.GetPixelIndex(0, 0), 245);
  EXPECT_EQ(grey.GetPaletteColor(10).rgbRed, 10);

  CxImage rgb(2, 1, 24);
  rgb.SetPixelColor(0, 0, RGBQUAD{0, 100, 255, 0});
  rgb.SetTransColor(RGBQUAD{1, 2, 3, 4});
  ASSERT_TRUE(rgb.Negative());
  EXPECT_EQ(rgb.GetPixelColor(0, 0).rgbGreen, 155);
  // The transparent colour is inverted along with the pixels, so blue 1 becomes 254.
  EXPECT_EQ(rgb.GetTransColor().rgbBlue, 254);
}

TEST(CxImageSelection, DeleteResetsTheBox) {
  CxImage img(40, 30, 8);
  EXPECT_TRUE(img.SelectionDelete());
  RECT b = img.GetSelectionBox();
  // The box is left at left = width, right = 0, top = 0 and bottom = height. Afterwards points
  // inside the picture count as selected and x = 40 does not.
  EXPECT_EQ(b.left, 40);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right, 0);
  EXPECT_EQ(b.bottom, 30);
  EXPECT_TRUE(img.SelectionIsInside(39, 29));
  EXPECT_FALSE(img.SelectionIsInside(40, 0));
}

}  // namespace
