// The table's buttons, link labels and the message overlay inside the whole game on the headless
// backend, with the generated pictures.
#include <gtest/gtest.h>

#include <string>

#include "core/Mj.h"
#include "platform/headless/Headless.h"
#include "platform/MessageQueue.h"
#include "platform/Url.h"
#include "shell/WndProc.h"
#include "support/FramePath.h"
#include "support/HeadlessGame.h"
#include "ui/DxLinkLabel.h"
#include "ui/Forms.h"

namespace {


// The built pictures are linked into the program folder.
class TableTest : public ::testing::Test, public mjtest::HeadlessGame {
 protected:
  TableTest() {
    Start(mjtest::GameStart{.keepPixels = true, .frameLimit = 1});
    pf::clearRecordedUrls();
  }

  CBitButton& button(int i) { return *mj().buttons->GetButton(i); }
  void move(int x, int y) {
    backend.mouseMove(x, y);
    backend.runFor(20);
  }
  void click(int x, int y) {
    backend.click(x, y);
    backend.runFor(20);
  }
  uint16_t frameAt(int x, int y) { return backend.frames().last()->pixels[static_cast<size_t>(y) * 800 + x]; }
  // How many pixels of the button's rectangle in the last frame show its strip's frame f.
  int matching(const CBitButton& b, int f) {
    pf::Surface* strip = b.lpPicture ? b.lpPicture->pixels16() : nullptr;
    if (!strip) return -1;
    int n = 0;
    const int w = b.FrameWidth();
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < w; ++x) n += frameAt(b.nX + x, b.nY + y) == strip->at(f * w + x, y);
    return n;
  }
  void redraw() {
    mj().Redraw();
    ASSERT_NE(backend.frames().last(), nullptr);
    ASSERT_FALSE(backend.frames().last()->pixels.empty());
  }
  void dump(const std::string& path) { pf::headless::writePng(backend.frames().last()->pixels, path); }

};

TEST_F(TableTest, MainMenuButtonDrawsHoversAndOpensTheBar) {
  ASSERT_TRUE(mj().IsReady());
  CBitButton& menu = button(BTN_MAINMENU);
  ASSERT_GT(menu.FrameWidth(), 0) << "the strip is loaded";
  ASSERT_TRUE(menu.bVisible);
  redraw();
  const int area = menu.FrameWidth() * menu.Height();
  EXPECT_GT(matching(menu, 0), area / 2) << "frame 0 at rest";
  move(menu.nX + menu.FrameWidth() / 2, menu.nY + menu.Height() / 2);
  EXPECT_EQ(menu.bHover, 1);
  EXPECT_GT(matching(menu, 1), area / 2) << "frame 1 hovered";
  dump(FramePath("widgets_table_hover.png"));
  EXPECT_EQ(button(BTN_SETTINGS).bVisible, 0);
  click(menu.nX + menu.FrameWidth() / 2, menu.nY + menu.Height() / 2);
  for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) EXPECT_EQ(button(i).bVisible, 1) << i;
  dump(FramePath("widgets_table_bar.png"));
  // The bar's web button opens the maker's home page.
  CBitButton& web = button(28);
  click(web.nX + web.FrameWidth() / 2, web.nY + web.Height() / 2);
  ASSERT_EQ(pf::recordedUrls().size(), 1u);
  EXPECT_EQ(pf::recordedUrls()[0].substr(pf::recordedUrls()[0].size() - 6), "/?zaru");
  if (!button(BTN_SETTINGS).bVisible) click(menu.nX + menu.FrameWidth() / 2, menu.nY + menu.Height() / 2);
  // A click on the border is not on the button: the bar closes as for any click on the table.
  click(menu.nX, menu.nY + menu.Height() / 2);
  EXPECT_EQ(button(BTN_SETTINGS).bVisible, 0);
}

TEST_F(TableTest, LinkLabelsTurnBlueAndOpenTheirPages) {
  ASSERT_EQ(mj().nLinkCount, 2);
  CDxLinkLabel& l = mj().links[0];
  EXPECT_EQ(l.nRight - l.nLeft, 96);
  move(l.nLeft + 10, l.nTop + 5);
  EXPECT_EQ(l.bHover, 1);
  int blue = 0;
  for (int y = l.nTop; y <= l.nBottom && y < 600; ++y)
    for (int x = l.nLeft; x <= l.nRight; ++x) blue += frameAt(x, y) == pf::rgbTo565(0, 0, 255);
  EXPECT_GT(blue, 96) << "the text and its underline in blue";
  click(l.nRight, l.nBottom);
  ASSERT_EQ(pf::recordedUrls().size(), 1u);
  EXPECT_NE(pf::recordedUrls()[0].find("/xiaoyouxi/?zaru"), std::string::npos);
  move(100, 100);
  EXPECT_EQ(l.bHover, 0);
  // A right press on a label opens nothing.
  backend.mouseDown(l.nLeft + 5, l.nTop + 5, true);
  backend.runFor(20);
  EXPECT_EQ(pf::recordedUrls().size(), 1u);
}

TEST_F(TableTest, AnOpenMessageTakesEveryMouseEvent) {
  ASSERT_NE(pShowMessageForm, nullptr);
  CShowMessageForm& m = *pShowMessageForm;
  m.strText = "在轮到你选择出牌时候才可以存储进度";
  m.Show();
  EXPECT_EQ(bShowMessage, 1);
  dump(FramePath("widgets_message.png"));
  CBitButton& menu = button(BTN_MAINMENU);
  const int mx = menu.nX + menu.FrameWidth() / 2, my = menu.nY + menu.Height() / 2;
  move(mx, my);
  EXPECT_EQ(menu.bHover, 0) << "the table's buttons do not see the mouse";
  click(mx, my);
  EXPECT_EQ(button(BTN_SETTINGS).bVisible, 0);
  CDxLinkLabel& l = mj().links[0];
  click(l.nLeft + 5, l.nTop + 5);
  EXPECT_TRUE(pf::recordedUrls().empty());
  // OK pressed, released outside: still open.
  CBitButton& ok = *m.buttons.GetButton(0);
  const int ox = ok.nX + ok.FrameWidth() / 2, oy = ok.nY + ok.Height() / 2;
  backend.mouseDown(ox, oy);
  backend.mouseUp(ox + 200, oy);
  backend.runFor(20);
  EXPECT_EQ(bShowMessage, 1);
  click(ox, oy);
  EXPECT_EQ(bShowMessage, 0);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  click(mx, my);
  EXPECT_EQ(button(BTN_SETTINGS).bVisible, 1) << "the table answers again";
}

}  // namespace
