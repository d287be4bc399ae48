// The time of one discard choice of the computer player, over seeded random hands at every stage
// of a hand. Each run deals 100,000 hands and times every choice on its own; a hand's time is the
// least of three calls on the same hand, so that a pause of the system is not counted as the
// hand's. Counters, in microseconds: median, 99th percentile and slowest hand, and the slowest
// single call as measured (max_raw_us, pauses included).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/MjAi.h"
#include "core/MjPlayer.h"

namespace {

constexpr int kHands = 100000;

enum Stage { kEarly, kMiddle, kLate };

double NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

tagMj Mj(int rank, int suit) { return tagMj{static_cast<int8_t>(rank), static_cast<int8_t>(suit)}; }

// One seat about to discard: its void suit already played out (the cascade goes all the way to
// the searches), a hand from the whole wall or, for one hand in two, from one or two suits as the
// plans shape it; melds, draws and the seen table as the stage of the hand gives them.
struct Scenario {
  std::mt19937 gen;
  explicit Scenario(uint32_t seed) : gen(seed) {}
  int Roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }

  void Deal(CMjPlayer& p, MjSeenTable seen, uint8_t* wall, int* drawIndex, Stage stage, bool melds) {
    int order[MJ_WALL_SIZE];
    for (int i = 0; i < MJ_WALL_SIZE; i++) order[i] = i;
    std::shuffle(order, order + MJ_WALL_SIZE, gen);
    for (int i = 0; i < MJ_WALL_SIZE; i++) wall[i] = static_cast<uint8_t>(order[i]);

    p.Reset();
    int que = Roll(0, 2);
    bool narrow = Roll(0, 1) == 0;
    int keep = (que + Roll(1, 2)) % 3;  // the one suit of a narrow hand
    int copies[3][10] = {};
    auto pick = [&]() {
      for (;;) {
        int suit = narrow && Roll(0, 3) != 0 ? keep : (que + Roll(1, 2)) % 3;
        int rank = Roll(1, 9);
        if (copies[suit][rank] < 4) {
          copies[suit][rank]++;
          return Mj(rank, suit);
        }
      }
    };
    int nMelds = !melds ? 0 : stage == kEarly ? 1 : Roll(1, stage == kMiddle ? 2 : 4);
    for (int m = 0; m < nMelds; m++) {
      tagMj t = pick();
      while (copies[t.suit][t.rank] > 1) t = pick();
      copies[t.suit][t.rank] = 4;
      p.meld[m].mj = t;
      p.meld[m].nCount = Roll(0, 3) == 0 ? 4 : 3;
    }
    p.nMeldCount = nMelds;
    p.nMjCount = 14 - 3 * nMelds;
    for (int i = 0; i < p.nMjCount; i++) p.mjHand[i] = pick();
    p.SortMj();
    p.bQueChosen = 1;
    p.bQue = p.bAiQue = static_cast<uint8_t>(que);
    p.bAiPlan = 1;

    *drawIndex = stage == kEarly ? Roll(53, 65) : stage == kMiddle ? Roll(66, 90) : Roll(91, 107);
    p.nDrawCount = (*drawIndex - 53) / 4 + 1;
    std::memset(seen, 0, sizeof(MjSeenTable));
    for (int i = 0; i < *drawIndex - 53 + 20; i++) {  // the discards so far
      tagMj t = IndexToMj(order[Roll(0, MJ_WALL_SIZE - 1)]);
      if (copies[t.suit][t.rank] + seen[t.suit][t.rank] < 4) seen[t.suit][t.rank]++;
    }
    for (int m = 0; m < nMelds; m++) seen[p.meld[m].mj.suit][p.meld[m].mj.rank] = 4 - p.CountMj(p.meld[m].mj);
  }
};

void BM_SelectPlayMj(benchmark::State& state) {
  Stage stage = static_cast<Stage>(state.range(0));
  bool melds = state.range(1) != 0;
  constexpr int kRepeats = 3;
  std::vector<double> times;
  times.reserve(kHands);
  double worstRaw = 0;
  CMjAi ai;
  CMjPlayer p;
  MjSeenTable seen;
  uint8_t wall[MJ_WALL_SIZE];
  std::string slowest;
  for (auto _ : state) {
    times.clear();
    Scenario sc(1000u + static_cast<uint32_t>(state.range(0) * 10 + state.range(1)));
    double worst = 0;
    for (int h = 0; h < kHands; h++) {
      Scenario start = sc;
      double t = 1e30;
      for (int r = 0; r < kRepeats; r++) {
        sc = start;  // the same hand again
        int drawIndex;
        sc.Deal(p, seen, wall, &drawIndex, stage, melds);
        ai.nPlayersIn = 4 - (drawIndex > 95 ? sc.Roll(0, 2) : 0);
        double t0 = NowUs();
        ai.SelectPlayMj(p, seen, MJ_WALL_SIZE - drawIndex, wall, drawIndex);
        double one = NowUs() - t0;
        benchmark::DoNotOptimize(p.mjPlay);
        t = std::min(t, one);
        worstRaw = std::max(worstRaw, one);
      }
      times.push_back(t);
      if (t > worst) {
        worst = t;
        slowest.clear();
        for (int i = 0; i < p.nMjCount; i++) {
          slowest += static_cast<char>('0' + p.mjHand[i].rank);
          slowest += "wtb"[p.mjHand[i].suit];
        }
      }
    }
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[static_cast<size_t>(q * (times.size() - 1))]; };
  double sum = 0;
  for (double t : times) sum += t;
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = times.back();
  state.counters["mean_us"] = sum / times.size();
  state.counters["max_raw_us"] = worstRaw;
  state.SetLabel("slowest " + slowest);
}

BENCHMARK(BM_SelectPlayMj)
    ->ArgNames({"stage", "melds"})
    ->ArgsProduct({{kEarly, kMiddle, kLate}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
