/*
 * Builds a cursor file byte by byte and checks how readCursor decodes it and where it refuses. The
 * built file has a 6-byte directory, one 16-byte entry, a 40-byte bitmap header, a palette for 1
 * bit only, the colour bits and an AND mask. Damaged copies of the good file each overwrite one
 * field at its known offset. The last test loads the same bytes from the temporary program
 * directory through a "P:\" path.
 */
#include <gtest/gtest.h>

#include "platform/CursorFile.h"
#include "support/TempDir.h"

namespace {

std::string u16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string u32(uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// A 32x32 cursor with hot spot (hx, hy). 1 bit: a white 8x8 square at the top-left (rows are
// stored bottom-up), a black pixel at (31, 31), everything else masked out; one inverting pixel
// at (0, 31). 32 bits: the same shape in colours with alpha 0 (the mask decides).
std::string cursor(int bits, int hx, int hy) {
  const int w = 32, h = 32;
  // Rows pad to a multiple of four bytes. At 32 px wide that is 4 bytes for 1 bit and 128 bytes
  // for 32 bits. The mask is always 1 bit, so it is 4.
  const int xorStride = (w * bits + 31) / 32 * 4, andStride = 4;
  // Every mask bit starts set, so every pixel begins masked out.
  std::string xorBits(xorStride * h, '\0'), andBits(andStride * h, '\xFF');
  auto setPixel = [&](int x, int y, uint32_t colour, bool visible) {
    // y = 0 lands in stored row 31, because rows are kept bottom-up.
    int row = h - 1 - y;
    if (bits == 1) {
      if (colour) xorBits[row * xorStride + x / 8] |= char(0x80 >> (x % 8));
    } else {
      std::string p = u32(colour);
      xorBits.replace(row * xorStride + x * 4, 4, p);
    }
    char& m = andBits[row * andStride + x / 8];
    // A clear AND bit makes the pixel visible.
    if (visible) m = char(m & ~(0x80 >> (x % 8)));
    else m = char(m | (0x80 >> (x % 8)));
  };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) setPixel(x, y, 0xFFFFFF, true);
  setPixel(31, 31, 0, true);
  setPixel(0, 31, 0xFFFFFF, false);  // masked but not black: inverts the screen
  std::string palette = bits == 1 ? u32(0) + u32(0xFFFFFF) : "";
  // The height is doubled because the image holds the colour half and the mask half one above the
  // other.
  std::string info = u32(40) + u32(w) + u32(h * 2) + u16(1) + u16(bits) + u32(0) +
                     u32(static_cast<uint32_t>(xorBits.size() + andBits.size())) + u32(0) + u32(0) + u32(0) + u32(0);
  std::string image = info + palette + xorBits + andBits;
  // The fields are reserved 0, type 2 for a cursor, and one entry.
  std::string dir = u16(0) + u16(2) + u16(1);
  // The entry carries the hot spot where an icon would keep planes and bit count. The image starts
  // at 22, after the 6-byte directory and the 16-byte entry.
  std::string ent = std::string{char(w), char(h), char(bits == 1 ? 2 : 0), 0} + u16(hx) + u16(hy) +
                    u32(static_cast<uint32_t>(image.size())) + u32(6 + 16);
  return dir + ent + image;
}

}  // namespace

TEST(CursorFile, ReadsOneAndThirtyTwoBitCursorsWithMaskAndHotSpot) {
  for (int bits : {1, 32}) {
    SCOPED_TRACE(bits);
    pf::CursorImage c;
    std::string error;
    ASSERT_TRUE(pf::readCursor(cursor(bits, 3, 5), c, &error)) << error;
    EXPECT_EQ(c.width, 32);
    EXPECT_EQ(c.height, 32);
    EXPECT_EQ(c.hotX, 3);
    EXPECT_EQ(c.hotY, 5);
    ASSERT_EQ(c.argb.size(), 32u * 32u);
    EXPECT_EQ(c.argb[0], 0xFFFFFFFFu) << "top-left is white and opaque";
    EXPECT_EQ(c.argb[7 * 32 + 7], 0xFFFFFFFFu);
    EXPECT_EQ(c.argb[8 * 32 + 8], 0u) << "masked out: clear";
    EXPECT_EQ(c.argb[31 * 32 + 31], 0xFF000000u) << "black and opaque at the bottom-right";
    EXPECT_EQ(c.argb[31 * 32 + 0], 0xFF000000u) << "an inverting pixel is drawn black";
  }
}

TEST(CursorFile, RefusesWhatIsNotAReadableCursor) {
  const std::string good = cursor(1, 0, 0);
  std::string icon = good;
  icon[2] = 1;  // an icon, not a cursor
  std::string farOffset = good;
  farOffset.replace(6 + 12, 4, u32(1u << 30));
  std::string hugeSize = good;
  hugeSize.replace(6 + 8, 4, u32(0xFFFFFFFF));
  std::string badBits = good;
  badBits.replace(22 + 14, 2, u16(3));
  std::string badHeight = good;
  badHeight.replace(22 + 8, 4, u32(0x80000000));
  std::string bigPalette = good;
  bigPalette.replace(22 + 32, 4, u32(1000));
  // An image that starts with the PNG signature is refused. Its size field is set to 48 so that
  // the size alone does not refuse it.
  std::string png = good.substr(0, 22) + "\x89PNG\r\n\x1a\n" + std::string(40, '\0');
  png.replace(6 + 8, 4, u32(48));
  // good.substr(0, 21) ends one byte before the image; dropping the last byte cuts the mask short.
  const std::string cases[] = {"", good.substr(0, 21), icon, farOffset, hugeSize, badBits, badHeight, bigPalette,
                               good.substr(0, good.size() - 1), png};
  for (size_t i = 0; i < std::size(cases); ++i) {
    pf::CursorImage c;
    std::string error;
    EXPECT_FALSE(pf::readCursor(cases[i], c, &error)) << "case " << i;
    EXPECT_FALSE(error.empty()) << "case " << i;
  }
  TempProgramDir dir;
  pf::CursorImage c;
  EXPECT_FALSE(pf::loadCursorFile("P:\\Cursor.cur", c));
  // The file on disk differs from the requested name in case, and it still loads.
  dir.write("cursor.CUR", good);
  EXPECT_TRUE(pf::loadCursorFile("P:\\Cursor.cur", c));
}
