#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/Beep.h"
#include "ui/BitButton.h"
#include "ui/BitCheckBox.h"
#include "ui/DxEdit.h"
#include "ui/DxTrackBar.h"

namespace uitest {
namespace {

using ButtonTest = UiFixture;

TEST_F(ButtonTest, HitIsStrictOnAllFourSides) {
  CBitButton b(Path("strip.bmp"));
  ASSERT_EQ(b.FrameWidth(), 20);
  ASSERT_EQ(b.Height(), 20);
  b.SetPos(100, 200);
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {
      {100, 210, false}, {120, 210, false}, {101, 210, true}, {119, 210, true},
      {110, 200, false}, {110, 220, false}, {110, 201, true}, {110, 219, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b.MouseDown(c.x, c.y), c.hit) << c.x << "," << c.y;
    b.MouseUp(0, 0);
  }
}

TEST_F(ButtonTest, FrameFollowsHoverAndPress) {
  CBitButton b(Path("strip.bmp"));
  b.SetPos(100, 100);
  struct Case {
    uint8_t hover, pressed, enabled, visible;
    uint32_t centre;  // the colour at the frame's centre
  } cases[] = {
      {0, 0, 1, 1, kFrame[0]}, {1, 0, 1, 1, kFrame[1]}, {1, 1, 1, 1, kFrame[2]},
      {0, 1, 1, 1, kFrame[0]},  // pressed but moved off: normal
      {0, 0, 1, 0, kBackground},
  };
  for (const Case& c : cases) {
    Clear();
    b.bHover = c.hover;
    b.bPressed = c.pressed;
    b.bEnabled = c.enabled;
    b.bVisible = c.visible;
    b.Draw();
    EXPECT_EQ(At(110, 110), To565(c.centre)) << int(c.hover) << int(c.pressed) << int(c.visible);
    EXPECT_EQ(At(100, 110), To565(kBackground)) << "the keyed column lets the background through";
  }
  // Disabled: frame 0 faded over the background, whatever the hover.
  Clear();
  b.bVisible = 1;
  b.bEnabled = 0;
  b.bHover = 1;
  b.Draw();
  const uint16_t p = At(110, 110);
  EXPECT_NE(p, To565(kBackground));
  EXPECT_NE(p, To565(kFrame[0]));
  EXPECT_GT(pf::red565(p), 0x40) << "a little red over grey";
  EXPECT_LT(pf::red565(p), 0x80);
}

TEST_F(ButtonTest, ClickNeedsPressAndReleaseInside) {
  CBitButton b(Path("strip.bmp"));
  b.SetPos(0, 0);
  EXPECT_TRUE(b.MouseDown(10, 10));
  EXPECT_FALSE(b.MouseUp(30, 10)) << "released outside: no click";
  EXPECT_EQ(b.bPressed, 0);
  EXPECT_FALSE(b.MouseUp(10, 10)) << "a release without a press";
  EXPECT_TRUE(b.MouseDown(10, 10));
  EXPECT_TRUE(b.MouseUp(10, 10));
  // Disabled and hidden buttons react to nothing.
  for (uint8_t* flag : {&b.bEnabled, &b.bVisible}) {
    *flag = 0;
    EXPECT_FALSE(b.MouseDown(10, 10));
    EXPECT_FALSE(b.MouseMove(10, 10));
    EXPECT_EQ(b.bHover, 0);
    *flag = 1;
  }
  EXPECT_TRUE(b.MouseMove(10, 10));
  EXPECT_FALSE(b.MouseMove(11, 10)) << "already hovered";
  EXPECT_TRUE(b.MouseMove(50, 10));
  EXPECT_FALSE(b.MouseMove(60, 10));
}

TEST_F(ButtonTest, ArrayAnswersWithIndices) {
  CBitButtonArray a;
  for (int i = 0; i < 3; ++i) a.Add(Path("strip.bmp"), "");
  a.SetPos(0, 0, 0);
  a.SetPos(1, 20, 0);  // touching the first: x = 20 is on both borders, in neither
  a.SetPos(2, 0, 100);
  EXPECT_EQ(a.GetButton(3), nullptr);
  EXPECT_EQ(a.GetButton(-1), nullptr);
  EXPECT_EQ(a.MouseMove(10, 10), 0);
  // Straight onto the neighbour: this move only clears the first; the next one hovers the second.
  EXPECT_EQ(a.MouseMove(30, 10), 0);
  EXPECT_EQ(a.GetButton(1)->bHover, 0);
  EXPECT_EQ(a.MouseMove(31, 10), 1);
  EXPECT_EQ(a.MouseMove(20, 10), 1) << "the shared border leaves it";
  EXPECT_EQ(a.MouseMove(200, 200), -1);
  // Press and release: every button hears the release and forgets its press.
  EXPECT_EQ(a.MouseDown(10, 110), 2);
  EXPECT_EQ(a.MouseUp(10, 10), -1);
  EXPECT_EQ(a.GetButton(2)->bPressed, 0);
  EXPECT_EQ(a.MouseDown(10, 110), 2);
  EXPECT_EQ(a.MouseUp(10, 110), 2);
  // Fifty at most.
  for (int i = 3; i < 50; ++i) EXPECT_TRUE(a.Add(Path("strip.bmp"), ""));
  EXPECT_FALSE(a.Add(Path("strip.bmp"), ""));
  EXPECT_EQ(a.GetCount(), 50);
}

TEST_F(ButtonTest, CaptionAndTooltip) {
  CBitButtonArray a;
  a.Add(Path("strip.bmp"), "OK");
  a.SetPos(0, 100, 100);
  CBitButton* b = a.GetButton(0);
  b->strTip = "tip";
  a.Draw();
  EXPECT_GT(Count(108, 101, 120, 113, 0xFFFFFF), 0) << "white caption at (x + 8, y + 1)";
  EXPECT_EQ(Count(100, 84, 120, 96, 0xFFFFFF), 0) << "no tooltip without hover";
  b->bHover = 1;
  a.Draw();
  EXPECT_GT(Count(100, 84, 118, 96, 0xFFFFFF), 0) << "the tooltip's opaque white";
  EXPECT_GT(Count(100, 84, 118, 96, 0x000000), 0) << "and its black text";
  // No tooltip when it would reach the top edge.
  Clear();
  a.SetPos(0, 100, 16);
  a.Draw();
  EXPECT_EQ(Count(100, 0, 118, 16, 0xFFFFFF), 0);
}

// A widget's pictures are recorded for a switch of the display mode; one that goes takes its entries
// with it, so that no later reload writes through a variable that is gone.
TEST_F(ButtonTest, AWidgetThatGoesLeavesNoPictureEntry) {
  const int before = PictureCount();
  {
    CBitButton b(Path("strip.bmp"));
    CDxEdit e(Path("strip.bmp"));
    CDxTrackBar t(Path("strip.bmp"));
    CBitCheckBox c(Path("strip.bmp"), Path("strip.bmp"));
    EXPECT_EQ(PictureCount(), before + 5);
  }
  EXPECT_EQ(PictureCount(), before);
}

using CheckBoxTest = UiFixture;

TEST_F(CheckBoxTest, ClickTogglesInsideTheCheckedPicture) {
  dir.write("on.bmp", MakeBmp(16, 16, [](int, int) { return 0x00FC00; }));
  dir.write("off.bmp", MakeBmp(30, 30, [](int, int) { return 0xF80000; }));
  CBitCheckBox c(Path("off.bmp"), Path("on.bmp"));
  c.SetPos(50, 50);
  EXPECT_EQ(c.bChecked, 1);
  EXPECT_FALSE(c.Click(70, 60)) << "outside the checked picture, inside the unchecked one";
  EXPECT_FALSE(c.Click(50, 55));
  EXPECT_TRUE(c.Click(65, 65));
  EXPECT_EQ(c.bChecked, 0);
  c.Draw();
  EXPECT_EQ(At(75, 75), To565(0xF80000));
  c.bEnabled = 0;
  EXPECT_FALSE(c.Click(60, 60));
  EXPECT_EQ(c.bChecked, 0);
}

using EditTest = UiFixture;

TEST_F(EditTest, TypedBytesAndBackspace) {
  dir.write("input.bmp", MakeBmp(100, 22, [](int, int) { return 0xFFFFFF; }));
  CDxEdit e(Path("input.bmp"));
  e.SetPos(10, 10);
  EXPECT_FALSE(e.OnChar('a')) << "not focused";
  EXPECT_FALSE(e.MouseDown(10, 20)) << "the border is outside";
  EXPECT_TRUE(e.MouseDown(11, 20));
  EXPECT_FALSE(e.MouseDown(300, 300));
  EXPECT_EQ(e.bFocus, 1) << "a press outside leaves the focus";
  EXPECT_FALSE(e.OnChar(13));
  EXPECT_EQ(e.nLength, 0);
  for (char c : std::string("a\t\x1B" "中"))  // Tab and Escape are stored like letters
    EXPECT_TRUE(e.OnChar(static_cast<uint8_t>(c)));
  EXPECT_EQ(e.GetText(), std::string("a\t\x1B" "中"));
  EXPECT_TRUE(e.OnChar(8));
  EXPECT_EQ(e.GetText(), "a\t\x1B") << "both bytes of the double-byte character";
  // A character whose second byte is below 0x80 goes one byte at a time.
  e.SetText("\x81\x40");
  e.OnChar(8);
  EXPECT_EQ(e.GetText(), "\x81");
  e.OnChar(8);
  e.OnChar(8);
  EXPECT_EQ(e.nLength, 0);
  // Full at 99 bytes: the next byte beeps and is dropped.
  e.SetText(std::string(99, 'x'));
  const int beeps = pf::beepCount();
  EXPECT_TRUE(e.OnChar('y'));
  EXPECT_EQ(pf::beepCount(), beeps + 1);
  EXPECT_EQ(e.GetText(), std::string(99, 'x'));
  char out[4] = {'-', '-', '-', '-'};
  e.GetText(out, 3);
  EXPECT_EQ(std::string(out, 4), "xxx-") << "no terminator";
}

TEST_F(EditTest, LongTextKeepsItsStartInsideTheBox) {
  dir.write("input.bmp", MakeBmp(100, 22, [](int, int) { return 0xFFFFFF; }));
  CDxEdit e(Path("input.bmp"));
  e.SetPos(100, 100);
  e.bFocus = 1;
  // Short: drawn from the left margin, the caret after the text.
  e.SetText("ab");
  e.Draw();
  EXPECT_GT(Count(105, 105, 111, 117, 0x000000), 0);
  EXPECT_GT(Count(117, 105, 123, 117, 0x000000), 0) << "the caret in the third cell";
  EXPECT_EQ(Count(123, 100, 200, 122, 0x000000), 0);
  // Blank phase: no caret.
  Clear();
  e.bCaret = 0;
  e.Draw();
  EXPECT_EQ(Count(117, 105, 123, 117, 0x000000), 0);
  // Too long for the 90 px area: still from the left margin, as many whole characters as leave
  // room for the caret (14 of 6 px), the caret right after them, nothing past the area.
  auto inked = [&](int x0, int x1) { return Count(x0, 100, x1, 122, 0x000000) > 0; };
  e.SetText("W" + std::string(40, 'i'));
  for (uint8_t caret : {1, 0}) {
    Clear();
    e.bCaret = caret;
    e.Draw();
    EXPECT_TRUE(inked(105, 111)) << "the first letter at the margin";
    EXPECT_FALSE(inked(100, 105));
    EXPECT_EQ(inked(189, 195), caret == 1) << "the caret after the 14th character";
    EXPECT_FALSE(inked(195, 200));
    if (caret) Dump(FramePath("widgets_edit.png"));
  }
  // Unfocused, the caret's room goes to the text: 15 characters.
  Clear();
  e.bFocus = 0;
  e.Draw();
  EXPECT_TRUE(inked(105, 111));
  EXPECT_TRUE(inked(189, 195));
  EXPECT_FALSE(inked(195, 200));
  // A double-byte character is never cut: seven of 12 px fill 84 px and the eighth stays out.
  Clear();
  e.SetText("中文中文中文中文中文");
  e.Draw();
  EXPECT_TRUE(inked(183, 189));
  EXPECT_FALSE(inked(189, 200));
}

using TrackBarTest = UiFixture;

TEST_F(TrackBarTest, DragSetsTheValueWithinItsRange) {
  dir.write("key.bmp", MakeBmp(10, 12, [](int, int) { return 0x00FC00; }));
  CDxTrackBar t(Path("key.bmp"));
  t.SetRange(100, 310, 50);  // step (210 - 10) / 20 = 10
  EXPECT_EQ(t.nStep, 10);
  EXPECT_EQ(t.ThumbX(), 300);
  EXPECT_FALSE(t.MouseMove(150, 0)) << "not grabbed";
  EXPECT_FALSE(t.MouseDown(300, 55)) << "the thumb's border";
  EXPECT_TRUE(t.MouseDown(305, 55));
  struct Case {
    int x;
    bool changed;
    int value;
  } cases[] = {
      {155, true, 5}, {158, false, 5}, {99, true, 0}, {100, false, 0}, {90, false, 0},
      {309, true, 20}, {311, false, 20}, {200, true, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.MouseMove(c.x, 999), c.changed) << c.x;
    EXPECT_EQ(t.nValue, c.value) << c.x;
  }
  t.MouseUp();
  EXPECT_FALSE(t.MouseMove(150, 55));
  t.Draw();
  EXPECT_EQ(At(205, 55), To565(0x00FC00));
  // A thumb wider than the track allows keeps a step of one: a drag never divides by zero.
  CDxTrackBar wide(Path("key.bmp"));
  wide.SetRange(0, 15, 0);
  EXPECT_EQ(wide.nStep, 1);
  wide.bGrabbed = 1;
  EXPECT_TRUE(wide.MouseMove(7, 0));
  EXPECT_EQ(wide.nValue, 7);
  // Within a track longer than twenty steps the value still stops at the maximum.
  wide.SetRange(0, 35, 0);
  EXPECT_TRUE(wide.MouseMove(34, 0));
  EXPECT_EQ(wide.nValue, 20);
}

}  // namespace
}  // namespace uitest
