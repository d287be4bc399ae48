#pragma once
// The game object on the headless backend in a program folder of its own, driven through the
// message queue, with the invariants of a running game checked as it goes.
#include <cstdint>
#include <functional>
#include <string>

#include "RandomPlay.h"
#include "TempDir.h"
#include "core/Mj.h"
#include "platform/headless/Headless.h"
#include "shell/WndProc.h"

namespace mjtest {

// How the game object is started.
struct GameStart {
  bool keepPixels = false;  // the backend's frames keep their pixels
  int frameLimit = 0;       // how many frames the backend keeps; 0 leaves its own
  // The built program folder's pictures, sounds, resource library and cursor linked in, and the
  // table's button pictures taken from the resource library, as start-up does; the game must
  // come up whole.
  bool builtProgram = false;
  bool skipLogo = true;  // the start logo over at once, the table on show
};

class HeadlessGame {
 public:
  explicit HeadlessGame(pf::WNDPROC proc = WndProc);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Makes the game object as the window's creation does. Files the game reads at start-up are
  // written into `dir` before.
  void Start(const GameStart& start = {});

  CMj& mj() { return *pMj; }
  CMjPlayer& seat(int s) { return mj().player[s]; }

  // Runs messages until stop() holds after one, checking the invariants after every message.
  // False when the time ran out first.
  bool Run(const std::function<bool()>& stop, uint32_t maxMs = 600000);
  // Checks the invariants now; the first failure is kept in firstError.
  void Verify();

  // Is the human being asked something: a claim, a pass, a discard?
  bool HumanToAct();
  // Runs until the human is asked something or the hand is over.
  bool RunToHuman(uint32_t maxMs = 600000);

  TempProgramDir dir;
  pf::headless::Backend backend;
  pf::Window window;
  Invariants invariants;
  std::string firstError;
};

}  // namespace mjtest
