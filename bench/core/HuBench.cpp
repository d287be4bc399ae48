/*
 * Deals seeded random mahjong hands and times the win check and the wait search on them. MakeHands
 * builds 4096 hands once per benchmark, outside the timed loop, and each loop takes the next hand
 * by masking a running index, so the hands repeat in the same order. The first two benchmarks go
 * through a CHu object. The last two call the static split and tree-walk functions on identical
 * hands, since they reuse the same seeds and sizes.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Hu.h"
#include "core/MjPlayer.h"
#include "platform/Random.h"

namespace {

// Hands drawn from a one- or two-suit pool, so that many are complete or ready, with a share
// built to win outright.
std::vector<std::vector<tagMj>> MakeHands(int n, int count, uint32_t seed) {
  pf::srand(seed);
  std::vector<std::vector<tagMj>> hands;
  while (static_cast<int>(hands.size()) < count) {
    int kinds[27] = {};
    std::vector<tagMj> h;
    int suits = pf::rand() % 2 + 1;
    int first = pf::rand() % 3;
    // Only 14-tile hands are ever built toward a win, and then only about half of them.
    bool build = n == 14 && pf::rand() % 2 == 0;
    auto put = [&](int suit, int rank) {
      // Index into kinds, nine ranks per suit: suit 2, rank 5 gives 18 + 4 = 22.
      int k = suit * 9 + rank - 1;
      // Refuses ranks outside 1 to 9 and a fifth copy of a kind, adding nothing and returning
      // false.
      if (rank < 1 || rank > 9 || kinds[k] >= 4) return false;
      kinds[k]++;
      h.push_back(tagMj{static_cast<int8_t>(rank), static_cast<int8_t>(suit)});
      return true;
    };
    int tries = 0;
    if (build) {  // four sets and a pair, where the wall allows
      while (static_cast<int>(h.size()) < 12 && tries++ < 100) {
        int suit = (first + pf::rand() % suits) % 3, rank = pf::rand() % 9 + 1;
        // A run needs rank at most 7, so that rank + 2 stays within 9, and each of its three kinds
        // below four copies.
        if (pf::rand() % 2 && rank <= 7 && kinds[suit * 9 + rank - 1] < 4 && kinds[suit * 9 + rank] < 4 &&
            kinds[suit * 9 + rank + 1] < 4) {
          put(suit, rank), put(suit, rank + 1), put(suit, rank + 2);
        } else if (kinds[suit * 9 + rank - 1] <= 1) {
          put(suit, rank), put(suit, rank), put(suit, rank);
        }
      }
      while (static_cast<int>(h.size()) < 14 && tries++ < 200) {
        int suit = (first + pf::rand() % suits) % 3, rank = pf::rand() % 9 + 1;
        if (kinds[suit * 9 + rank - 1] <= 2) put(suit, rank), put(suit, rank);
      }
    }
    while (static_cast<int>(h.size()) < n) put((first + pf::rand() % suits) % 3, pf::rand() % 9 + 1);
    // The build can overshoot. If it stops at 9 tiles, the pairs give 11, 13 and then 15, and that
    // hand is dropped and dealt again.
    if (static_cast<int>(h.size()) != n) continue;
    SortMj(h.data(), n);
    hands.push_back(h);
  }
  return hands;
}

void BM_CanHu(benchmark::State& state) {
  auto hands = MakeHands(14, 4096, 12345);
  CHu hu;
  hu.SetRefuseQue(false);
  CMjPlayer player;
  size_t i = 0;
  int wins = 0;
  for (auto _ : state) {
    // The mask works because 4096 is a power of two: index 4096 wraps to 0.
    const auto& h = hands[i++ & 4095];
    int fan = 0;
    uint8_t flags[8];
    wins += hu.CanHu(player, h.data(), 14, &fan, flags);
    benchmark::DoNotOptimize(fan);
  }
  // kIsRate divides the iteration count by the elapsed time.
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["win share"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CanHu);

void BM_GetTingPai(benchmark::State& state) {
  auto hands = MakeHands(13, 4096, 54321);
  CHu hu;
  size_t i = 0;
  int ready = 0;
  for (auto _ : state) {
    const auto& h = hands[i++ & 4095];
    tagMj ting[MJ_TING_MAX];
    int count = 0;
    ready += hu.GetTingPai(h.data(), 13, ting, &count);
    benchmark::DoNotOptimize(count);
  }
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ready share"] = static_cast<double>(ready) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetTingPai);

// The split recursion alone on the same hands, and the tree walk for the waits: what the two
// calls above cost before their tables.
void BM_SplitRecursion(benchmark::State& state) {
  // Same count and seed as BM_CanHu, so the same hands.
  auto hands = MakeHands(14, 4096, 12345);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(CHu::IsHuSplit(hands[i++ & 4095].data(), 14, false));
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SplitRecursion);

void BM_TingWalk(benchmark::State& state) {
  auto hands = MakeHands(13, 4096, 54321);
  size_t i = 0;
  for (auto _ : state) {
    tagMj ting[MJ_TING_MAX];
    int count = 0;
    CHu::FindTingPai(hands[i++ & 4095].data(), 13, CHu::TingTaken{}, ting, &count);
    benchmark::DoNotOptimize(count);
  }
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TingWalk);

}  // namespace
