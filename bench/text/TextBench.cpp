#include <benchmark/benchmark.h>

#include <string>

#include "platform/Surface.h"
#include "platform/Text.h"

namespace {

// The message overlay's longest text, wrapped into its 200 x 35 rectangle.
void BM_MessageWordBreak(benchmark::State& state) {
  pf::Surface s(800, 600);
  const std::string text = "该存档文件版本不兼容或者已经被损坏，请重新开始游戏。";
  for (auto _ : state) {
    pf::TextDc dc(s);
    dc.setBkMode(TRANSPARENT);
    RECT r{300, 280, 500, 315};
    benchmark::DoNotOptimize(dc.drawText(text, r, DT_WORDBREAK));
  }
}
BENCHMARK(BM_MessageWordBreak);

// A score sheet's worth of text: four rows of six centred bold cells.
void BM_ScoreSheetCells(benchmark::State& state) {
  pf::Surface s(800, 600);
  const std::string cells[6] = {"玩家", "-1200", "清一色 将对 ", "根1 自摸 ", "东家点炮", "有叫"};
  for (auto _ : state) {
    pf::TextDc dc(s);
    dc.selectFont(pf::LogFont{-12, 600, false});
    dc.setBkMode(TRANSPARENT);
    for (int row = 0; row < 4; ++row)
      for (int c = 0; c < 6; ++c) {
        RECT r{100 + c * 80, 120 + row * 55, 175 + c * 80, 145 + row * 55};
        dc.drawText(cells[c], r, DT_CENTER);
      }
  }
}
BENCHMARK(BM_ScoreSheetCells);

// Measuring one line, as the text box does on every frame it is drawn.
void BM_MeasureLine(benchmark::State& state) {
  const std::string text = "奎拉网小游戏下载";
  pf::TextDc dc;
  for (auto _ : state) {
    RECT r{265, 572, 265, 572};
    benchmark::DoNotOptimize(dc.drawText(text, r, DT_CALCRECT));
  }
}
BENCHMARK(BM_MeasureLine);

}  // namespace
