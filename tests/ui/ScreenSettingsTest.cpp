// The settings panel: the stored sliders, dragging them, apply and close, and where it returns.
#include <filesystem>

#include "ScreenFixture.h"
#include "core/Hu.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "ui/BitCheckBox.h"
#include "ui/DxTrackBar.h"
#include "ui/SetForm.h"

namespace {

// Settings fixture: a test that sets ini before SetUp has SET.ini written into the program folder
// before the game starts.
class SettingsTest : public ScreenTest {
 protected:
  void Prepare() override {
    // An empty ini writes no file, so the last StoredCase checks a missing SET.ini, where both
    // sliders start at 20.
    if (!ini.empty()) dir.write("SET.ini", ini);
  }
  // Presses, drags and lets go of a slider's thumb.
  void Drag(CDxTrackBar* bar, int toX) {
    // The press starts at the thumb's centre, half the thumb's width right of ThumbX and halfway
    // down the track, so it grabs the thumb itself.
    int x = bar->ThumbX() + bar->rcThumb.right / 2, y = bar->nTop + bar->nHeight / 2;
    backend.mouseMove(x, y);
    backend.mouseDown(x, y);
    // This move comes while the thumb is held, so the slider follows the pointer before the
    // release.
    backend.mouseMove(toX, y);
    backend.mouseUp(toX, y);
    backend.runFor(20);
  }
  // Clicks the middle of the box's checked picture, measured from the box's own corner.
  void ClickBox(CBitCheckBox* box) { Click(box->nX + box->rcChecked.right / 2, box->nY + box->rcChecked.bottom / 2); }
  std::string ini;
};

// A SET.ini text and the volume and speed expected once the game has read it.
struct StoredCase {
  const char* ini;
  int volume, speed;
};
// The case's name in test lists: its SET.ini on one line.
void PrintTo(const StoredCase& c, std::ostream* os) {
  // An empty text prints "(none)"; otherwise carriage returns are dropped and line feeds become
  // spaces, so "[Volume]\r\nSound=0\r\n" prints as "[Volume] Sound=0 ".
  if (!*c.ini) *os << "(none)";
  for (const char* p = c.ini; *p; ++p)
    if (*p != '\r') *os << (*p == '\n' ? ' ' : *p);
}

class StoredSliders : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {
 protected:
  void Prepare() override {
    // The parameter has to be in ini before the base Prepare runs, or no file would be written.
    ini = GetParam().ini;
    SettingsTest::Prepare();
  }
};

// 0 to 19 are taken; anything else (20, 25, -1, missing) leaves 20.
TEST_P(StoredSliders, OutOfRangeLeavesTwenty) {
  EXPECT_EQ(pSetForm->pVolume->nValue, GetParam().volume);
  EXPECT_EQ(pSetForm->pSpeed->nValue, GetParam().speed);
  // The game's delay comes from the stored speed through the same formula the panel uses.
  EXPECT_EQ(mj().nSpeedDelay, CSetForm::SpeedDelayOf(GetParam().speed));
}

INSTANTIATE_TEST_SUITE_P(
    Ini, StoredSliders,
    ::testing::Values(StoredCase{"[Volume]\r\nSound=0\r\n[Window]\r\nSpeed=-1\r\n", 0, 20},
                      StoredCase{"[Volume]\r\nSound=25\r\n[Window]\r\nSpeed=0\r\n", 20, 0},
                      StoredCase{"[Volume]\r\nSound=19\r\n[Window]\r\nSpeed=25\r\n", 19, 20},
                      StoredCase{"[Volume]\r\nSound=abc\r\n[Window]\r\nSpeed=20\r\n", 0, 20},
                      StoredCase{"", 20, 20}));

// A plain test with no game: VolumeOf and SpeedDelayOf are static.
TEST(SettingsFormulas, VolumeAndSpeed) {
  EXPECT_EQ(CSetForm::VolumeOf(0), -5000);
  EXPECT_EQ(CSetForm::VolumeOf(20), 0);
  EXPECT_EQ(CSetForm::SpeedDelayOf(20), 100);
  EXPECT_EQ(CSetForm::SpeedDelayOf(0), 1100);
}

TEST_F(SettingsTest, SlidersActWhileDraggedAndAreStoredAtTheEnd) {
  ClickButton(pModeForm, MODE_SETTINGS);
  ASSERT_EQ(nCurrentScene, SCENE_SETTINGS);
  CDxTrackBar* speed = pSetForm->pSpeed;
  // A release past the left end clamps to 0, the slowest setting, with a delay of 1100.
  Drag(speed, speed->nLeft - 30);  // left of the track
  EXPECT_EQ(speed->nValue, 0);
  EXPECT_EQ(mj().nSpeedDelay, 1100);
  // One pixel past seven steps lands inside step 7, clear of a boundary; the delay falls 50 a
  // step, 1100 - 7 * 50 = 750.
  Drag(speed, speed->nLeft + speed->nStep * 7 + 1);
  EXPECT_EQ(speed->nValue, 7);
  EXPECT_EQ(mj().nSpeedDelay, 750);
  Drag(speed, speed->nRight + 40);  // right of it
  EXPECT_EQ(speed->nValue, 20);
  CDxTrackBar* volume = pSetForm->pVolume;
  Drag(volume, volume->nLeft - 5);
  EXPECT_EQ(volume->nValue, 0);
  // After the release the thumb is no longer held.
  EXPECT_FALSE(volume->bGrabbed);

  // Close keeps the sliders; they reach SET.ini when the game ends.
  ClickButton(pSetForm, SET_CLOSE);
  EXPECT_EQ(nCurrentScene, SCENE_MENU);
  // Destroying the window is what writes the sliders to SET.ini.
  window.destroy();
  const std::string path = dir.path().string() + "/SET.ini";
  EXPECT_EQ(pf::Profile::getInt(path, "Volume", "Sound", -1), 0);
  EXPECT_EQ(pf::Profile::getInt(path, "Window", "Speed", -1), 20);
}

// The sliders' own write, when SET.ini cannot take it, is told in the error log as the exit's is.
TEST_F(SettingsTest, SlidersThatCannotBeStoredAreTold) {
  dir.write("SET.ini", "[Volume]\r\nSound=20\r\n");
  std::filesystem::permissions(dir.path() / "SET.ini", std::filesystem::perms::owner_read);
  pSetForm->pVolume->nValue = 4;
  CSetForm* form = pSetForm;
  // The global is cleared first, so it never points at a form that is being destroyed.
  pSetForm = nullptr;
  delete form;  // writes the sliders
  // A new form is built so the rest of the run still has a settings panel.
  pSetForm =
      new CSetForm(pf::programFolder() + "Graphic\\NewStyle\\OptionForm\\background.bmp", &mj());
  EXPECT_EQ(dir.read("SET.ini"), "[Volume]\r\nSound=20\r\n");
  EXPECT_EQ(dir.read("ErrLog.txt"),
            "Settings not saved: cannot write SET.ini: Permission denied.\r\n");
}

TEST_F(SettingsTest, SwitchesActOnlyWhenApplied) {
  // Shown over the table, so Close and Apply both return to the table.
  nCurrentScene = SCENE_TABLE;
  pSetForm->Show();  // over the table
  ASSERT_EQ(nCurrentScene, SCENE_SETTINGS);
  ASSERT_TRUE(pSetForm->pSwitch[SW_BROOD]->bChecked);
  ClickBox(pSetForm->pSwitch[SW_BROOD]);
  ClickBox(pSetForm->pSwitch[SW_19]);
  ClickBox(pSetForm->pSwitch[SW_YUYIN]);
  EXPECT_FALSE(pSetForm->pSwitch[SW_BROOD]->bChecked);
  ClickButton(pSetForm, SET_CLOSE);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(mj().GetBrood(), 1);
  EXPECT_EQ(CHu::Get19(), 1);

  pSetForm->Show();
  // Close threw the changes away, so the panel shows the game's value again.
  EXPECT_TRUE(pSetForm->pSwitch[SW_BROOD]->bChecked);  // read again from the game
  ClickBox(pSetForm->pSwitch[SW_BROOD]);
  ClickBox(pSetForm->pSwitch[SW_19]);
  ClickBox(pSetForm->pSwitch[SW_YUYIN]);
  ClickButton(pSetForm, SET_APPLY);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(mj().GetBrood(), 0);
  EXPECT_EQ(CHu::Get19(), 0);
  EXPECT_EQ(mj().bYuYin, 1);
  // The 19 setting lives in CHu, not in this test's game, so it is set back to 1 here.
  CHu::Set19(1);
}

TEST_F(SettingsTest, FullScreenSwitchClosedWithoutApplyChangesNothing) {
  uint8_t before = bFullScreen;
  pSetForm->Show();
  ClickBox(pSetForm->pSwitch[SW_FULLSCREEN]);
  ClickButton(pSetForm, SET_CLOSE);
  EXPECT_EQ(bFullScreen, before);
  pSetForm->Show();
  EXPECT_EQ(pSetForm->pSwitch[SW_FULLSCREEN]->bChecked, before);
}

}  // namespace
