// What one frame costs to show: the 800x600 RGB565 frame uploaded, scaled and presented by SDL's
// software renderer (SDL's dummy video driver, no screen), without the 60 Hz floor. The tile
// flights present once per step, so this bounds how fast they can run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "platform/sdl/SdlBackend.h"

namespace {

pf::LRESULT quietProc(pf::HWND h, pf::UINT m, pf::WPARAM w, pf::LPARAM l) { return pf::defWindowProc(h, m, w, l); }

void presentFrames(benchmark::State& state, bool fullScreen) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  pf::sdl::SdlBackend backend;
  pf::Window window("bench", quietProc);
  if (!backend.start() || !backend.attach(window)) {
    state.SkipWithError("no SDL video");
    return;
  }
  window.show(true);
  backend.setFrameFloor(0);
  if (fullScreen) backend.setFullScreen(true);
  std::vector<uint16_t> frame(800 * 600);
  uint16_t v = 0;
  for (auto _ : state) {
    frame[v % frame.size()] = v;
    ++v;
    backend.present(frame.data(), 800, pf::FrameChange{});
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PresentWindow(benchmark::State& state) { presentFrames(state, false); }
void BM_PresentFullScreen1024x768(benchmark::State& state) { presentFrames(state, true); }
BENCHMARK(BM_PresentWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentFullScreen1024x768)->Unit(benchmark::kMillisecond);

}  // namespace
