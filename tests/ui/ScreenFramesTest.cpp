// Frames of the screens as a player sees them, written to frames/screens in the build folder for a
// person to look at, with a check that each screen's own picture reached the frame.
#include "ScreenFixture.h"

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
}

}  // namespace
