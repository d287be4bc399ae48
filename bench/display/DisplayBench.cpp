// The display's costs: the whole picture list loaded (every start and every mode switch), one
// frame presented on each desktop format, and one ripple frame.
#include <benchmark/benchmark.h>

#include "core/Mj.h"
#include "display/MjDraw.h"
#include "graphics/PictureList.h"
#include "platform/headless/Headless.h"
#include "shell/WndProc.h"
#include "support/TempDir.h"
#include "ui/Forms.h"

namespace {

// Puts the program into a displayable state for one benchmark. The members below are built before
// the constructor body runs, so the scratch program folder, the headless backend and the window
// all exist when the globals are set and CMj is created.
struct Game {
  explicit Game(const pf::DDPIXELFORMAT& desktop) : window("bench", WndProc) {
    // Set before anything is created. The destructor sets RGB32 back, so the next benchmark starts
    // from that format.
    pf::setDesktopFormat(desktop);
    backend.setWindow(&window);
    hMainWnd = &window;
    bFullScreen = 0;
    InstallFormScreens();
    pMj = new CMj(hMainWnd);
  }
  ~Game() {
    window.destroy();
    hMainWnd = nullptr;
    pf::setDesktopFormat(pf::formatRgb32());
  }
  TempProgramDir dir;
  pf::headless::Backend backend;
  pf::Window window;
};

void BM_LoadPictureList(benchmark::State& state) {
  Game g(pf::formatRgb565());
  if (!pMj || !pMj->IsReady()) {
    state.SkipWithError("no pictures");
    return;
  }
  for (auto _ : state) {
    // Each iteration drops every surface and then loads them all again.
    ReleaseAllSurfaces();
    ReloadAllSurfaces();
  }
  state.counters["pictures"] = PictureCount();
}
BENCHMARK(BM_LoadPictureList)->Unit(benchmark::kMillisecond);

// Argument: the desktop's bits per pixel (16 is RGB565, presented without conversion).
void BM_Present(benchmark::State& state) {
  // 16, 15 and 24 pick their own formats; any other argument, 32 included, gives RGB32.
  pf::DDPIXELFORMAT f = state.range(0) == 16 ? pf::formatRgb565()
                        : state.range(0) == 15 ? pf::formatRgb555()
                        : state.range(0) == 24 ? pf::formatRgb24()
                                               : pf::formatRgb32();
  Game g(f);
  if (!pMj || !pMj->IsReady()) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(pMj->mjDraw->Present());
  // Frames presented per second: iterations divided by the elapsed time.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Present)->Arg(16)->Arg(15)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_RippleFrame(benchmark::State& state) {
  Game g(pf::formatRgb565());
  if (!pMj || !pMj->IsReady()) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) pMj->mjDraw->RippleFrame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RippleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
