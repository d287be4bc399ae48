#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      {gbk("请选择好定张之后再进行保存游戏进度。"), 200, 2, 192},  // 18 characters: 16 fit
      {"aaa bbb ccc", 42, 2, 42},                                  // the blank at the break goes
      {"aaaaaaaaaa bb", 30, 2, 60},                                // a long word is not split
      {gbk("该存档文件版本不兼容或者已经被损坏，请重新开始游戏。"), 200, 2, 192},
  };
  for (const Case& c : cases) {
    RECT r{0, 0, c.width, 0};
    EXPECT_EQ(dc.drawText(c.text, r, DT_CALCRECT | DT_WORDBREAK), 12 * c.lines) << c.text;
    EXPECT_EQ(r.right, c.widest) << c.text;
  }
}

// What drawText puts into a rectangle at (10, 10), against the expected lines written one by one
// with textOut from the same left edge, each 12 px below the last.
struct LayoutCase {
  std::string text;
  int width;
  unsigned flags;
  std::vector<std::string> lines;
};

void expectLines(const std::vector<LayoutCase>& cases) {
  for (const LayoutCase& c : cases) {
    pf::Surface got{300, 100}, want{300, 100};
    pf::TextDc g{got}, w{want};
    for (pf::TextDc* dc : {&g, &w}) {
      dc->setBkMode(TRANSPARENT);
      dc->setTextColor(kWhite);
    }
    RECT r{10, 10, 10 + c.width, 90};
    g.drawText(c.text, r, c.flags);
    for (size_t i = 0; i < c.lines.size(); ++i)
      w.textOut(10, 10 + 12 * static_cast<int>(i), c.lines[i]);
    EXPECT_EQ(got.pixels, want.pixels) << pf::gbkToUtf8(c.text) << " in " << c.width << " px";
  }
}

TEST_F(TextFixture, WrappedLinesStartWithNoClosingMarkAndEndOnNoLoneCharacter) {
  expectLines({
      // 17 characters where 16 fit: the mark, or the last character, takes one more down with it.
      {gbk("存储进度失败，原来的进度没有改变。"),
       200,
       DT_WORDBREAK,
       {gbk("存储进度失败，原来的进度没有改"), gbk("变。")}},
      {gbk("在轮到你选择出牌时候才可以存储进度"),
       200,
       DT_WORDBREAK,
       {gbk("在轮到你选择出牌时候才可以存储"), gbk("进度")}},
      // A mark at a break inside the text, and after an ASCII word.
      {gbk("一二三，四五六"), 36, DT_WORDBREAK, {gbk("一二"), gbk("三，四"), gbk("五六")}},
      {gbk("ab cd，五"), 30, DT_WORDBREAK, {"ab", gbk("cd，"), gbk("五")}},
      {gbk("一二三四，"), 48, DT_WORDBREAK, {gbk("一二三"), gbk("四，")}},
      {gbk("输光啦,游戏结束"), 36, DT_WORDBREAK, {gbk("输光"), gbk("啦,游"), gbk("戏结束")}},
      // As far as the width allows: a line never goes empty for it, and the last character stays
      // alone rather than bring a mark to a line's start.
      {gbk("一，"), 12, DT_WORDBREAK, {gbk("一"), gbk("，")}},
      {gbk("一二"), 12, DT_WORDBREAK, {gbk("一"), gbk("二")}},
      // A last line of two characters, or of one word, stays as it is.
      {gbk("一二三四五"), 36, DT_WORDBREAK, {gbk("一二三"), gbk("四五")}},
      {"aaa bbb c", 42, DT_WORDBREAK, {"aaa bbb", "c"}},
      // Each paragraph ends on its own.
      {gbk("一二三四\n五六七八"),
       36,
       DT_WORDBREAK,
       {gbk("一二"), gbk("三四"), gbk("五六"), gbk("七八")}},
  });
}

TEST_F(TextFixture, BlankBreakKeepsWhatStandsBetweenBlanksTogether) {
  expectLines({
      {gbk("清一色 大对子 "), 74, DT_WORDBREAK, {gbk("清一色 大"), gbk("对子 ")}},
      {gbk("清一色 大对子 "), 74, DT_WORDBREAK | DT_BLANKBREAK, {gbk("清一色"), gbk("大对子 ")}},
      {gbk("龙七对 清一色 带一九 "),
       74,
       DT_WORDBREAK | DT_BLANKBREAK,
       {gbk("龙七对"), gbk("清一色"), gbk("带一九 ")}},
      {gbk("清一色 将对 "), 74, DT_WORDBREAK | DT_BLANKBREAK, {gbk("清一色 将对 ")}},
  });
}

TEST_F(TextFixture, CutEndKeepsTheStartAndWholeCharacters) {
  expectLines({
      {"Wiiiiiiiiiiiiiiiiiii", 62, DT_CUTEND, {"Wiiiiiiiii"}},
      {"Wiiiiiiiiiiiiiiiiiii", 62, DT_CENTER | DT_CUTEND, {"Wiiiiiiiii"}},
      {gbk("阿明阿明阿明阿明阿明"), 66, DT_CUTEND, {gbk("阿明阿明阿")}},
      {gbk("ab阿明"), 23, DT_CUTEND, {"ab"}},
  });
  // Text that fits is placed as the alignment says.
  pf::Surface a{300, 100}, b{300, 100};
  pf::TextDc da{a}, db{b};
  RECT r{10, 10, 72, 35};
  da.drawText(gbk("阿明"), r, DT_CENTER | DT_CUTEND);
  db.drawText(gbk("阿明"), r, DT_CENTER);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(TextFixture, FitBytesNeverSplitsACharacter) {
  struct Case {
    std::string text;
    int width, bytes;
  } cases[] = {
      {gbk("中文字"), 30, 4}, {gbk("中文字"), 36, 6}, {gbk("ab中"), 17, 2}, {gbk("ab中"), 24, 4},
      {"abc", 0, 0},          {"\xD6", 6, 1},  // half a character counts one cell
  };
  for (const Case& c : cases)
    EXPECT_EQ(dc.fitBytes(c.text.data(), static_cast<int>(c.text.size()), c.width), c.bytes)
        << c.text;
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
