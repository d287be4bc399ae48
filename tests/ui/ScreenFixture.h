// The game on the headless backend with the generated pictures in its program folder, and the
// screens driven by mouse and keys through the message queue.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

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
  void Snapshot(const std::string& name) {
    mj().Redraw();
    backend.frames().setKeepPixels(true);
    mj().Redraw();
    const auto* f = backend.frames().last();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->pixels.empty());
    EXPECT_TRUE(pf::headless::writePng(f->pixels, FramePath("screens/" + name + ".png")));
    backend.frames().setKeepPixels(false);
  }
};
