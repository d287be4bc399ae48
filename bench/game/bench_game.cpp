// How fast the headless backend runs game time: the queue alone, and the game object idling on
// its title menu with every timer that runs for ever.
#include <benchmark/benchmark.h>

#include "core/Mj.h"
#include "platform/MessageQueue.h"
#include "platform/headless/Headless.h"
#include "shell/WndProc.h"
#include "support/TempDir.h"
#include "ui/BitForm.h"

namespace {

constexpr uint32_t kTenMinutes = 10 * 60 * 1000;

pf::LRESULT Quiet(pf::HWND h, pf::UINT m, pf::WPARAM w, pf::LPARAM l) { return pf::defWindowProc(h, m, w, l); }

// Ten minutes of the game's own timer mix (100, 500, 1000 and 120000 ms, four faces) through the
// queue, with nothing in the handlers.
void BM_QueueTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    pf::headless::Backend backend;
    pf::Window win("bench", Quiet);
    for (auto [id, ms] : {std::pair<uint32_t, uint32_t>{TIMER_LOGO, 100}, {TIMER_CARET, 500},
                          {TIMER_COUNTDOWN, 1000}, {TIMER_LINK_PAGE, 120000}, {TIMER_FACE, 4000},
                          {TIMER_FACE + 1, 4500}, {TIMER_FACE + 2, 5000}, {TIMER_FACE + 3, 5500}})
      pf::setTimer(&win, id, ms);
    int n = backend.runFor(kTenMinutes);
    benchmark::DoNotOptimize(n);
    state.counters["messages"] = n;
  }
  state.counters["game_s_per_s"] =
      benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueueTenMinutes)->Unit(benchmark::kMillisecond);

// The game object built, its logo shown and ten minutes spent on the title menu, every frame
// presented to memory.
void BM_GameTenMinutesOnTheMenu(benchmark::State& state) {
  TempProgramDir dir;  // the built pictures, and settings written away from the real program folder
  for (auto _ : state) {
    pf::headless::Backend backend;
    backend.frames().setKeepPixels(state.range(0) != 0);
    pf::Window win("bench", WndProc);
    hMainWnd = &win;
    nCurrentScene = SCENE_TABLE;
    pMj = new CMj(hMainWnd);
    int n = backend.runFor(kTenMinutes);
    state.counters["messages"] = n;
    state.counters["frames"] = static_cast<double>(backend.frames().count());
    win.destroy();
    hMainWnd = nullptr;
  }
  state.counters["game_s_per_s"] =
      benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Argument: 1 keeps every frame's pixels (the last 64), 0 only counts them.
BENCHMARK(BM_GameTenMinutesOnTheMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
