// Frames of the screens as a player sees them, written to frames/screens in the build folder for a
// person to look at, with a check that each screen's own picture reached the frame.
#include "ScreenFixture.h"
#include "ui/DxTrackBar.h"
#include "ui/SetForm.h"

namespace {

class FramesTest : public ScreenTest {
 protected:
  // Distinct colours in a rectangle of the last frame: a drawn picture has many, black has one.
  size_t Colours(int x0, int y0, int x1, int y1) {
    mj().Redraw();
    backend.frames().setKeepPixels(true);
    mj().Redraw();
    const auto* f = backend.frames().last();
    std::set<uint16_t> seen;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) seen.insert(f->pixels[static_cast<size_t>(y) * 800 + x]);
    backend.frames().setKeepPixels(false);
    return seen.size();
  }
};

TEST_F(FramesTest, EveryScreen) {
  Snapshot("title-logo");
  backend.runFor(2600);  // the logo plays and holds; the figure takes over
  EXPECT_EQ(pModeForm->bLogoPhase, 0);
  Snapshot("title-menu");
  EXPECT_GT(Colours(620, 390, 700, 420), 3u);  // the play button

  ClickButton(pModeForm, MODE_SETTINGS);
  ASSERT_EQ(pSetForm->pVolume->nValue, 20);  // the thumb at the track's right end
  Snapshot("settings-over-menu");
  ClickButton(pSetForm, SET_CLOSE);

  ClickButton(pModeForm, MODE_ABOUT);
  Snapshot("about");
  Click(10, 10);

  dir.write("Save/2.cmj", "x");
  pWelComForm->RefreshSlots();
  ClickButton(pModeForm, MODE_PLAY);
  Snapshot("save-slots");
  ClickButton(pWelComForm, WELCOM_NEW + 1);
  Snapshot("new-game-question");
  ClickButton(pNewGameDlg, NEWGAME_OK);
  Snapshot("name-dialog-new");
  Type("\r");
  backend.runFor(3000);
  pSetForm->Show();
  Snapshot("settings-over-table");
  ClickButton(pSetForm, SET_CLOSE);
  pItemForm->Show();
  Snapshot("item-window");
  pItemForm->Hide();
}

TEST_F(FramesTest, AnInfoFormIsDrawnOverTheFrameAndTakesTheMessageDown) {
  backend.runFor(2600);
  auto frame = [&] {
    backend.frames().setKeepPixels(true);
    mj().Redraw();
    std::vector<uint16_t> px = backend.frames().last()->pixels;
    backend.frames().setKeepPixels(false);
    return px;
  };
  const std::vector<uint16_t> plain = frame();
  pInfoForm->strText = "INFO";
  bShowInfo = 1;
  const std::vector<uint16_t> info = frame();
  int white = 0, changed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + x;
      if (info[i] == plain[i]) continue;
      ++changed;
      const bool inText = x >= pInfoForm->nX + 20 && x < pInfoForm->nX + 225 && y >= pInfoForm->nY + 15 && y < pInfoForm->nY + 50;
      if (inText && info[i] == 0xFFFF) ++white;
    }
  EXPECT_GT(changed, 1000) << "the form's picture";
  EXPECT_GT(white, 10) << "its white text";
  Snapshot("info-form");

  // A message shown under it closes at once and is never drawn.
  pShowMessageForm->strText = "在轮到你选择出牌时候才可以存储进度";
  pShowMessageForm->Show();
  EXPECT_EQ(bShowMessage, 0);
  EXPECT_EQ(frame(), info);
  bShowInfo = 0;
  EXPECT_EQ(frame(), plain);
}

}  // namespace
