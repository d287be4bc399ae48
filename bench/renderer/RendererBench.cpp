// The renderer's costs: a table frame composed from nothing (every redraw does it), and the
// synchronous flight of a discard, whose speed is that of composing frames.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/Mj.h"
#include "display/MjDraw.h"
#include "graphics/Picture.h"
#include "platform/headless/Headless.h"
#include "platform/ResLib.h"
#include "shell/WndProc.h"
#include "support/TempDir.h"
#include "ui/BitForm.h"
#include "ui/Forms.h"

namespace {

// A game with a hand dealt and the void suits chosen, on the built pictures.
struct Table {
  Table() : window("bench", WndProc) {
    namespace fs = std::filesystem;
    for (const char* name : {"Graphic", "Wave", "ViVev.dll", "Cursor.cur"})
      if (fs::exists(fs::path(MJ_PROGRAM_DIR) / name) && !fs::exists(fs::symlink_status(dir.path() / name)))
        fs::create_symlink(fs::path(MJ_PROGRAM_DIR) / name, dir.path() / name);
    backend.setWindow(&window);
    backend.frames().setLimit(1);
    hMainWnd = &window;
    bFullScreen = 0;
    hResDll = pf::loadResLib(pf::programFolder() + "ViVev.dll");
    SetPictureResLib(&hResDll);
    InstallFormScreens();
    pMj = new CMj(hMainWnd);
    pf::freeResLib(hResDll);
    hResDll = 0;
    if (!pMj->IsReady()) return;
    pMj->bLogo = 0;
    pMj->bAnimate = 0;
    nCurrentScene = SCENE_TABLE;
    for (int s = 0; s < 4; ++s) pMj->player[s].nCoins = 10000;
    pMj->NewHand();
    ok = backend.runUntil([] { return pMj->nHandState == 1 && pMj->bQuePhase; }, 60000);
    if (ok) pMj->OnQueButton(0);
  }
  ~Table() {
    if (!window.destroyed()) window.destroy();
    hMainWnd = nullptr;
  }
  bool ok = false;
  TempProgramDir dir;
  pf::headless::Backend backend;
  pf::Window window;
};

void BM_ComposeTable(benchmark::State& state) {
  Table t;
  if (!t.ok) {
    state.SkipWithError("no table");
    return;
  }
  for (auto _ : state) pMj->mjDraw->Compose(pMj, pMj->bStack);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeTable)->Unit(benchmark::kMillisecond);

// The human's discard from its point to the first desk cell, at the game's speed of 30.
void BM_DiscardFlight(benchmark::State& state) {
  Table t;
  if (!t.ok) {
    state.SkipWithError("no table");
    return;
  }
  CMjDraw& d = *pMj->mjDraw;
  int frames = 0;
  for (auto _ : state) {
    d.StartDiscardFlight(0, 3, 5, tagMj{5, 1}, pMj->player);
    d.SetAnimKind(3);
    pMj->Redraw();
    ++frames;
    while (!d.StepFlight(30)) {
      pMj->Redraw();
      ++frames;
    }
    d.SetAnimKind(0);
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DiscardFlight)->Unit(benchmark::kMillisecond);

}  // namespace
