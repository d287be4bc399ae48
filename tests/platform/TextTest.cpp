#include <gtest/gtest.h>

#include <string>

#include "platform/Gbk.h"
#include "platform/Surface.h"
#include "platform/Text.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

// Counts pixels of colour c (as the 16-bit surface keeps it) inside [x0, x1) x [y0, y1).
int count(const pf::TextDc& dc, int x0, int y0, int x1, int y1, COLORREF c) {
  const uint16_t p = pf::rgbTo565(GetRValue(c), GetGValue(c), GetBValue(c));
  c = RGB(pf::red565(p), pf::green565(p), pf::blue565(p));
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += dc.getPixel(x, y) == c;
  return n;
}

struct TextFixture : ::testing::Test {
  pf::Surface surface{200, 100};
  pf::TextDc dc{surface};
  std::string gbk(const char* utf8) { return pf::utf8ToGbk(utf8); }
};

TEST_F(TextFixture, WidthsAreFixedCellsOfSixAndTwelve) {
  struct Case {
    std::string text;
    int width;
  } cases[] = {
      {"", 0},
      {"Ag|", 18},
      {gbk("中文"), 24},
      {gbk("玩家A"), 30},
      {"\xD6", 6},              // half a character at the end
      {std::string("\t\x1B"), 12},  // control bytes take a cell each
      {gbk("提意见，帮助我们改进 "), 10 * 12 + 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dc.textWidth(c.text.data(), static_cast<int>(c.text.size())), c.width) << c.text;
  dc.selectFont(pf::LogFont{-12, 600, false});
  EXPECT_EQ(dc.textWidth(gbk("中A").data(), 3), 13 + 7) << "bold widens each character by one";
}

TEST_F(TextFixture, TheFaceIsFoundAndGlyphsAreNotTheFallbackBox) {
  const pf::Font& f = pf::Font::get(pf::LogFont{});
  ASSERT_TRUE(f.hasFace()) << "the 12 px WenQuanYi bitmap face (xfonts-wqy) should be installed";
  EXPECT_EQ(f.cellHeight(), 12);
  uint16_t zhong = static_cast<uint16_t>(0xD6D0);  // 中
  EXPECT_NE(f.glyph(zhong).mask, f.glyph(0x01).mask);
  EXPECT_NE(f.glyph('A').mask, f.glyph(0x01).mask);
  int ink = 0;
  for (uint8_t m : f.glyph(0x01).mask) ink += m;
  EXPECT_GT(ink, 0) << "a control byte draws a visible box";
  int blank = 0;
  for (uint8_t m : f.glyph(' ').mask) blank += m;
  EXPECT_EQ(blank, 0);
}

TEST_F(TextFixture, TextOutTransparentAndOpaque) {
  surface.fill(pf::rgbTo565(0, 0, 255));
  dc.setBkMode(TRANSPARENT);
  dc.setTextColor(kWhite);
  std::string s = gbk("中");
  dc.textOut(10, 20, s);
  const int inkWhite = count(dc, 10, 20, 22, 32, kWhite);
  EXPECT_GT(inkWhite, 10);
  EXPECT_EQ(count(dc, 0, 0, 200, 100, kWhite), inkWhite) << "nothing outside the cell";
  // Opaque: the whole cell is text or background colour.
  dc.setBkMode(OPAQUE);
  dc.setBkColor(kRed);
  dc.setTextColor(RGB(0, 0, 0));
  dc.textOut(50, 20, s);
  EXPECT_EQ(count(dc, 50, 20, 62, 32, kRed) + count(dc, 50, 20, 62, 32, RGB(0, 0, 0)), 144);
  EXPECT_EQ(count(dc, 0, 0, 200, 100, kRed), count(dc, 50, 20, 62, 32, kRed));
}

TEST_F(TextFixture, CalcRectMeasuresOneLineAndDrawsNothing) {
  RECT r{265, 572, 265, 572};
  std::string s = gbk("奎拉网小游戏下载");
  EXPECT_EQ(dc.drawText(s, r, DT_CALCRECT), 12);
  EXPECT_EQ(r.right, 265 + 8 * 12);
  EXPECT_EQ(r.bottom, 584);
  EXPECT_EQ(count(dc, 0, 0, 200, 100, RGB(0, 0, 0)), 200 * 100) << "the surface is untouched";
  RECT two{0, 0, 0, 0};
  EXPECT_EQ(dc.drawText("ab\r\nlonger", two, DT_CALCRECT), 24);
  EXPECT_EQ(two.right, 36);
}

TEST_F(TextFixture, WordBreakWrapsBetweenDoubleByteCharactersAndAfterBlanks) {
  struct Case {
    std::string text;
    int width;
    int lines;
    int widest;
  } cases[] = {
      {gbk("在轮到你选择出牌时候才可以存储进度"), 200, 2, 192},  // 17 characters: 16 fit
      {"aaa bbb ccc", 42, 2, 42},                                 // the blank at the break goes
      {"aaaaaaaaaa bb", 30, 2, 60},                              // a long word is not split
      {gbk("该存档文件版本不兼容或者已经被损坏，请重新开始游戏。"), 200, 2, 192},
  };
  for (const Case& c : cases) {
    RECT r{0, 0, c.width, 0};
    EXPECT_EQ(dc.drawText(c.text, r, DT_CALCRECT | DT_WORDBREAK), 12 * c.lines) << c.text;
    EXPECT_EQ(r.right, c.widest) << c.text;
  }
}

TEST_F(TextFixture, DrawTextClipsToItsRectangleAndCutsPartialLines) {
  dc.setBkMode(TRANSPARENT);
  dc.setTextColor(kWhite);
  // Three lines of text into a rectangle 18 px high: the second line is cut, the third is gone.
  RECT r{20, 10, 20 + 48, 28};
  std::string s = gbk("一二三四五六七八九十一二");
  dc.drawText(s, r, DT_WORDBREAK);
  const int inside = count(dc, 20, 10, 68, 28, kWhite);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(count(dc, 0, 0, 200, 100, kWhite), inside);
  EXPECT_GT(count(dc, 20, 22, 68, 28, kWhite), 0) << "the cut second line shows its top";
}

TEST_F(TextFixture, AlignmentRightAndCenter) {
  dc.setBkMode(TRANSPARENT);
  dc.setTextColor(kWhite);
  // Right-aligned overflow: the end of the text stays in view, the start is cut on the left.
  RECT r{10, 10, 40, 22};
  dc.drawText("abcdefghij|", r, DT_RIGHT);
  EXPECT_GT(count(dc, 36, 10, 40, 22, kWhite), 0) << "the caret at the right end";
  EXPECT_EQ(count(dc, 0, 0, 10, 100, kWhite), 0);
  // Centred: x = left + (width - text width) / 2.
  RECT c{100, 50, 131, 75};
  dc.drawText("|", c, DT_CENTER);
  int col = -1;
  for (int x = 100; x < 131 && col < 0; ++x)
    if (count(dc, x, 50, x + 1, 62, kWhite)) col = x;
  EXPECT_GE(col, 112);
  EXPECT_LT(col, 118);
}

TEST_F(TextFixture, PrefixesAndUnderline) {
  RECT r{0, 0, 0, 0};
  dc.drawText("a&&b", r, DT_CALCRECT);
  EXPECT_EQ(r.right, 18) << "&& is one &";
  r = RECT{0, 0, 0, 0};
  dc.drawText("a&&b", r, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(r.right, 24);
  dc.setBkMode(TRANSPARENT);
  dc.setTextColor(kWhite);
  RECT p{0, 0, 100, 12};
  dc.drawText("&x", p, 0);
  EXPECT_EQ(count(dc, 0, 11, 6, 12, kWhite), 6) << "the prefixed letter is underlined";
  dc.selectFont(pf::LogFont{-12, 400, true});
  dc.textOut(0, 40, "  ");
  EXPECT_EQ(count(dc, 0, 51, 12, 52, kWhite), 12) << "an underlined font underlines blanks too";
  EXPECT_EQ(count(dc, 0, 40, 12, 51, kWhite), 0);
}

}  // namespace
