/*
 * Exercises two kinds of widget against a drawn frame: the link label, whose rectangle comes from
 * its measured text, and the message and info overlays, which centre a bitmap on the screen. Each
 * test builds its widget directly, sends it clicks and moves, and then checks return values,
 * recorded URLs, global show flags or pixel counts. The overlay fixture writes its bitmaps before
 * every test and clears the message flag, so each test starts with no message shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/Url.h"
#include "ui/DxLinkLabel.h"
#include "ui/ShowMessageForm.h"

namespace uitest {
namespace {

using LinkLabelTest = UiFixture;

TEST_F(LinkLabelTest, RectangleFromTheMeasuredTextAndInclusiveHits) {
  CDxLinkLabel l;
  l.SetLink(265, 572, "奎拉网小游戏下载", "http://www.example.com/xiaoyouxi/?zaru");
  EXPECT_EQ(l.nLeft, 265);
  EXPECT_EQ(l.nTop, 572);
  // Each of the 8 characters is 12 wide, so the right edge is 265 + 96 = 361; the bottom is 572 +
  // 12.
  EXPECT_EQ(l.nRight, 265 + 8 * 12);
  EXPECT_EQ(l.nBottom, 584);
  CDxLinkLabel blank;
  blank.SetLink(465, 572, "提意见，帮助我们改进 ", "http://www.example.com/jianyi/?zaru");
  EXPECT_EQ(blank.nRight, 465 + 10 * 12 + 6) << "the trailing blank counts";

  pf::clearRecordedUrls();
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {
      {265, 572, true}, {361, 584, true}, {362, 578, false}, {300, 585, false}, {264, 578, false},
  };
  // The edges are inclusive: 265,572 and 361,584 both hit, while one pixel past any side misses.
  for (const Case& c : cases) EXPECT_EQ(l.Click(c.x, c.y), c.hit) << c.x << "," << c.y;
  // Only the two hits open the link.
  ASSERT_EQ(pf::recordedUrls().size(), 2u);
  EXPECT_EQ(pf::recordedUrls()[0], "http://www.example.com/xiaoyouxi/?zaru");
  l.bVisible = 0;
  EXPECT_FALSE(l.Click(300, 578));
  EXPECT_FALSE(l.MouseMove(300, 578));
}

TEST_F(LinkLabelTest, HoverTurnsItBlueAndUnderlined) {
  CDxLinkLabel l;
  l.SetLink(100, 100, "AB", "http://www.example.com/");
  // MouseMove reports only a change of hover: true on entering at 100,100, false on moving within
  // the cell, true on leaving at 113.
  EXPECT_FALSE(l.MouseMove(99, 100));
  EXPECT_TRUE(l.MouseMove(100, 100));
  EXPECT_FALSE(l.MouseMove(112, 112));
  l.Draw();
  EXPECT_EQ(Count(100, 111, 112, 112, 0x0000FF), 12) << "the underline in the cell's last row";
  EXPECT_EQ(Count(100, 100, 112, 112, 0xFFFFFF), 0);
  EXPECT_TRUE(l.MouseMove(113, 100));
  l.Draw();
  EXPECT_EQ(Count(100, 111, 112, 112, 0xFFFFFF), 12);
  EXPECT_EQ(Count(0, 0, 800, 600, 0xFFFFFF), Count(100, 100, 112, 112, 0xFFFFFF)) << "clipped to its rectangle";
}

TEST_F(LinkLabelTest, OnlyWebAddressesAreOpened) {
  pf::clearRecordedUrls();
  EXPECT_FALSE(pf::openUrl("file:///etc/passwd"));
  EXPECT_FALSE(pf::openUrl("/usr/bin/xterm"));
  // The scheme is matched regardless of case.
  EXPECT_TRUE(pf::openUrl("HTTPS://www.example.com/"));
  EXPECT_EQ(pf::recordedUrls().size(), 1u);
}

class OverlayTest : public UiFixture {
 protected:
  OverlayTest() {
    dir.write("Graphic/ShowMessage/background.bmp", MakeBmp(240, 110, [](int, int) { return 0xF8FCF8; }));
    // The button strip holds five frames 50 wide, each beginning with a magenta column.
    dir.write("Graphic/ShowMessage/queding.bmp",
              MakeBmp(250, 24, [](int x, int) { return x % 50 == 0 ? kMagenta : kFrame[x / 50]; }));
    bShowMessage = 0;
  }
};

TEST_F(OverlayTest, CentredOkClosesOnlyOnAClick) {
  CShowMessageForm m(Path("Graphic\\ShowMessage\\background.bmp"), nullptr);
  // Centred on the 800x600 screen: (800 - 240) / 2 = 280 and (600 - 110) / 2 = 245.
  EXPECT_EQ(m.nX, 280);
  EXPECT_EQ(m.nY, 245);
  CBitButton* ok = m.buttons.GetButton(0);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->nX, 360);
  EXPECT_EQ(ok->nY, 321);
  m.strText = "x";
  m.Show();
  EXPECT_EQ(bShowMessage, 1);
  EXPECT_EQ(m.MouseDown(100, 100), -1);
  EXPECT_EQ(m.MouseDown(370, 330), 0);
  // The form closes only when both the press and the release land on OK.
  EXPECT_EQ(m.MouseUp(500, 500), -1) << "released off OK";
  EXPECT_EQ(bShowMessage, 1);
  EXPECT_EQ(m.MouseMove(370, 330), 0);
  EXPECT_EQ(m.MouseDown(370, 330), 0);
  EXPECT_EQ(m.MouseUp(371, 331), 0);
  EXPECT_EQ(bShowMessage, 0);
}

TEST_F(OverlayTest, LongTextWrapsAndIsCutAtTheRectangle) {
  CShowMessageForm m(Path("Graphic\\ShowMessage\\background.bmp"), nullptr);
  m.strText = "该存档文件版本不兼容或者已经被损坏，请重新开始游戏。该存档文件版本不兼容或者已经被损坏，请重新开始游戏。";
  m.Draw();
  const int x = m.nX, y = m.nY;
  // Text rows are 12 pixels tall from y + 35, inside the span x + 20 to x + 220.
  EXPECT_GT(Count(x + 20, y + 35, x + 220, y + 47, 0x000000), 0);
  EXPECT_GT(Count(x + 20, y + 47, x + 220, y + 59, 0x000000), 0);
  EXPECT_GT(Count(x + 20, y + 59, x + 220, y + 70, 0x000000), 0) << "the third line, cut";
  EXPECT_EQ(Count(x + 220, y + 35, x + 240, y + 70, 0x000000), 0);
  EXPECT_EQ(Count(x + 20, y + 70, x + 220, y + 76, 0x000000), 0) << "nothing below the rectangle";
  Dump(FramePath("widgets_overlay.png"));
}

TEST_F(OverlayTest, InfoFormTakesEveryMouseEvent) {
  CInfoForm f(Path("Graphic\\ShowMessage\\background.bmp"), nullptr);
  EXPECT_EQ(f.nX, 280);
  // The info form consumes every event, even at 0,0 and before Show.
  EXPECT_EQ(f.MouseDown(0, 0), 1);
  EXPECT_EQ(f.MouseMove(0, 0), 1);
  EXPECT_EQ(f.MouseUp(0, 0), 1);
  f.Show();
  EXPECT_EQ(bShowInfo, 1);
  f.Hide();
  EXPECT_EQ(bShowInfo, 0);
}

}  // namespace
}  // namespace uitest
