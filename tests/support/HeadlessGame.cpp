/*
 * Drives a game object on the headless backend. Start points the program's globals at the test
 * window and a network sender, then constructs the CMj. Run steps the backend until a predicate
 * holds, checking the game's invariants at every step. The destructor resets those globals for the
 * next test.
 */
#include "HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/DDraw.h"
#include "graphics/Picture.h"
#include "platform/ResLib.h"
#include "ui/BitForm.h"
#include "net/Net.h"
#include "ui/Forms.h"

namespace mjtest {

HeadlessGame::HeadlessGame(pf::WNDPROC proc) : window("mahjong", proc) {}

HeadlessGame::~HeadlessGame() {
  if (!window.destroyed()) window.destroy();
  hMainWnd = nullptr;
  ClearTerminate();
  SetPictureResLib(nullptr);  // the next game reads the library its own way unless it says so
}

void HeadlessGame::Start(const GameStart& start) {
  namespace fs = std::filesystem;
  // The program's resource files are linked into the test folder; symlink_status counts an
  // existing link as present, even a broken one.
  if (start.builtProgram)
    for (const char* name : {"Graphic", "Wave", "ViVev.dll", "Cursor.cur"})
      if (!fs::exists(fs::symlink_status(dir.path() / name)))
        fs::create_symlink(fs::path(MJ_PROGRAM_DIR) / name, dir.path() / name);
  nCurrentScene = SCENE_TABLE;
  bShowMessage = 0;
  bShowInfo = 0;
  bAboutShown = 0;
  backend.setWindow(&window);
  if (start.keepPixels) backend.frames().setKeepPixels(true);
  if (start.frameLimit > 0) backend.frames().setLimit(start.frameLimit);
  hMainWnd = &window;
  // The resource library is loaded only while CMj is being constructed, then freed once
  // construction is done.
  if (start.builtProgram) {
    hResDll = pf::loadResLib(pf::programFolder() + "ViVev.dll");
    SetPictureResLib(&hResDll);
  }
  InstallFormScreens();
  pMjNet = &netSender;
  pMj = new CMj(hMainWnd);
  if (start.builtProgram) {
    pf::freeResLib(hResDll);
    hResDll = 0;
    // A failed ASSERT returns from Start at once, leaving the remaining setup undone.
    ASSERT_TRUE(pMj->IsReady());
    ASSERT_FALSE(AppTerminateAsked()) << "a picture is missing";
  }
  if (start.skipLogo) {
    mj().bLogo = 0;
    nCurrentScene = SCENE_TABLE;
  }
}

bool HeadlessGame::Run(const std::function<bool()>& stop, uint32_t maxMs) {
  return backend.runUntil(
      [&] {
        // Verify runs before the stop test, so the step that ends the run is also checked.
        Verify();
        return stop();
      },
      maxMs);
}

void HeadlessGame::Verify() {
  std::string err = invariants.Check(mj());
  // Only the first failure is kept, together with a description of the game at that moment.
  if (!err.empty() && firstError.empty()) firstError = err + "\n" + Describe(mj());
}

bool HeadlessGame::HumanToAct() {
  CMj& g = mj();
  // The human can act only while the hand is in state 1: during the void-suit choice, while a
  // claim offer shows the pass button, or on its own turn when play is allowed.
  if (g.nHandState != 1) return false;
  if (g.bQuePhase) return true;
  if (g.pBtnGuo->bVisible) return true;
  return g.nCurPlayer == 0 && g.bHumanCanPlay;
}

bool HeadlessGame::RunToHuman(uint32_t maxMs) {
  return Run([&] { return HumanToAct() || mj().nHandState != 1; }, maxMs);
}

}  // namespace mjtest
