// Whole hands per second on the headless backend with Animate off: from the dice to the score
// sheet, every timer tick through the message queue.
#include <benchmark/benchmark.h>

#include "support/HandGame.h"

namespace {

using mjtest::HandGame;

template <typename Policy>
void PlayHands(benchmark::State& state, Policy policy, uint8_t present = 0) {
  HandGame g;
  CMj& mj = g.mj();
  mj.bDrawFrames = present;  // off: the rules alone, no frame composed
  mj.bAnimate = 0;
  bShowMessage = 0;
  mj.NewGame();
  int64_t hands = 0;
  for (auto _ : state) {
    bool ended = g.backend.runUntil(
        [&] {
          while (policy(mj)) {
          }
          return mj.nHandState != 1;
        },
        3600000);
    if (!ended) {
      state.SkipWithError("a hand stalled");
      break;
    }
    hands++;
    mj.NewHand();
    if (bShowMessage) {  // somebody is broke: a new game
      bShowMessage = 0;
      mj.NewGame();
    }
  }
  state.SetItemsProcessed(hands);
}

// Seat 0 on the simple policy of the random-play test.
void BM_HandsSimpleSeat0(benchmark::State& state) {
  mjtest::PolicyRandom rnd(7);
  PlayHands(state, [&](CMj& mj) { return mjtest::PlaySeat0(mj, rnd); });
}
BENCHMARK(BM_HandsSimpleSeat0)->Unit(benchmark::kMillisecond);

// The same with every frame presented to the headless screen.
void BM_HandsSimpleSeat0Presenting(benchmark::State& state) {
  mjtest::PolicyRandom rnd(7);
  PlayHands(state, [&](CMj& mj) { return mjtest::PlaySeat0(mj, rnd); }, 1);
}
BENCHMARK(BM_HandsSimpleSeat0Presenting)->Unit(benchmark::kMillisecond);

// All four seats chosen by the computer player.
void BM_HandsFourComputerSeats(benchmark::State& state) {
  PlayHands(state, [](CMj& mj) { return mjtest::PlaySeat0Ai(mj); });
}
BENCHMARK(BM_HandsFourComputerSeats)->Unit(benchmark::kMillisecond);

}  // namespace
