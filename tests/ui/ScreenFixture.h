// The game on the headless backend with the generated pictures in its program folder, and the
// screens driven by mouse and keys through the message queue.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/Mj.h"
#include "graphics/DDraw.h"
#include "platform/MessageQueue.h"
#include "platform/headless/Headless.h"
#include "support/FramePath.h"
#include "support/HeadlessGame.h"
#include "ui/Forms.h"

class ScreenTest : public ::testing::Test, public mjtest::HeadlessGame {
 protected:
  // Files to place in the program folder before the game starts (SET.ini, saves).
  virtual void Prepare() {}

  void SetUp() override {
    Prepare();
    Start(mjtest::GameStart{.builtProgram = true, .skipLogo = false});
    if (HasFatalFailure()) return;
    backend.runFor(2100);  // the start logo
    ASSERT_EQ(pMj->bLogo, 0);
  }

  // A point well inside a button, where its hit test is strict.
  static int CentreX(const CBitButton* b) { return b->nX + b->FrameWidth() / 2; }
  static int CentreY(const CBitButton* b) { return b->nY + b->Height() / 2; }

  void Click(int x, int y) {
    backend.mouseMove(x, y);
    backend.click(x, y);
    backend.runFor(20);
  }
  void ClickButton(const CBitButton* b) {
    ASSERT_NE(b, nullptr);
    Click(CentreX(b), CentreY(b));
  }
  void ClickButton(CBitForm* form, int index) { ClickButton(form->buttons.GetButton(index)); }
  void Type(const std::string& bytes) {
    backend.chars(bytes);
    backend.runFor(20);
  }

  // The frame as the player sees it now, written as a PNG for a person to look at.
  void Snapshot(const std::string& name) { Pixels(name); }
  // The frame's pixels now, 800 x 600; also written as a PNG when named.
  std::vector<uint16_t> Pixels(const std::string& name = "") {
    mj().Redraw();
    backend.frames().setKeepPixels(true);
    mj().Redraw();
    const auto* f = backend.frames().last();
    std::vector<uint16_t> px = f ? f->pixels : std::vector<uint16_t>{};
    backend.frames().setKeepPixels(false);
    EXPECT_EQ(px.size(), 800u * 600u);
    px.resize(800 * 600);
    if (!name.empty()) {
      EXPECT_TRUE(pf::headless::writePng(px, FramePath("screens/" + name + ".png")));
    }
    return px;
  }
};

// Where two frames differ inside [x0, x1) x [y0, y1): the smallest rectangle round the changed
// pixels, and which pixels of the area changed, row by row.
struct Changes {
  int left = 800, top = 600, right = 0, bottom = 0;
  std::vector<bool> mask;
  bool empty() const { return right <= left; }
};

inline Changes Diff(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0 = 0,
                    int y0 = 0, int x1 = 800, int y1 = 600) {
  Changes c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + x;
      const bool changed = a[i] != b[i];
      c.mask.push_back(changed);
      if (!changed) continue;
      c.left = std::min(c.left, x);
      c.top = std::min(c.top, y);
      c.right = std::max(c.right, x + 1);
      c.bottom = std::max(c.bottom, y + 1);
    }
  return c;
}
