// Thousands of hands with seat 0 on a simple policy; the invariants hold after every message.
// MJ_RANDOM_HANDS and MJ_RANDOM_SEED in the environment make it a longer soak or another run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/HandGame.h"

namespace {

using mjtest::FromEnv;
using mjtest::HandGame;
using mjtest::PolicyRandom;

TEST(HandRandomPlay, ThousandsOfHandsKeepTilesCoinsAndWins) {
  const int limit = static_cast<int>(FromEnv("MJ_RANDOM_HANDS", 2000));
  const uint64_t seed = FromEnv("MJ_RANDOM_SEED", 20261212);
  HandGame g;
  g.mj().bDrawFrames = 0;  // the frames are not what this test looks at
  int wallEnds = 0, wins = 0;
  int humanWins = 0, gangShangHua = 0, gangShangPao = 0, huaZhu = 0, kongs = 0, pungs = 0;
  bool aiSeat0 = false;
  mjtest::RandomHands play;
  play.hands = limit;
  play.seed = seed;
  play.beforeGame = [&](CMj& mj, PolicyRandom& rnd) {
    // Each game picks its rules; some hands animate the draw from the wall.
    mj.bBrood = rnd.next(4) != 0;
    mj.bRain = rnd.next(4) != 0;
    mj.bDingQue = rnd.next(4) != 0;
    mj.bZimoJia = rnd.next(2);
    // Seat 0 plays simply, or as the computer player would (more wins, pungs and kongs).
    aiSeat0 = rnd.next(2);
  };
  play.beforeHand = [](CMj& mj, PolicyRandom& rnd) { mj.bAnimate = rnd.next(8) == 0; };
  play.seat0 = [&](CMj& mj, PolicyRandom& rnd) { return aiSeat0 ? mjtest::PlaySeat0Ai(mj) : mjtest::PlaySeat0(mj, rnd); };
  play.afterHand = [&](CMj& mj) {
    int won = 0;
    for (int s = 0; s < 4; s++) {
      CMjPlayer& p = mj.player[s];
      won += p.bHu;
      if (p.bHu && s == 0) humanWins++;
      if (p.bGangShangHua) gangShangHua++;
      if (p.bGangShangPao) gangShangPao++;
      if (p.bHuaZhu) huaZhu++;
      for (int m = 0; m < p.nMeldCount; m++) (p.meld[m].nCount == 4 ? kongs : pungs)++;
    }
    wins += won;
    if (mj.nDrawIndex >= 108) wallEnds++;
    EXPECT_LE(won, 3);  // without Brood several may still win on one discard
  };
  const mjtest::RandomHandsResult r = mjtest::PlayRandomHands(g, play);
  ASSERT_EQ(r.error, "");
  const int hands = r.hands, games = r.games;
  std::printf("seed %llu, %d hands: ", static_cast<unsigned long long>(seed), hands);
  std::printf(
      "%d games, %d wall ends, %d wins (%d by seat 0), %d kong-flower, %d kong-discard wins, %d "
      "three-suit seats, %d kongs, %d pungs\n",
      games, wallEnds, wins, humanWins, gangShangHua, gangShangPao, huaZhu, kongs, pungs);
  // A run of a couple of thousand hands must have seen both ways a hand ends, and games ending.
  if (limit < 2000) return;
  EXPECT_GT(wallEnds, 0);
  EXPECT_GT(wins, 0);
  EXPECT_GT(games, 1);
  EXPECT_GT(humanWins, 0);
  EXPECT_GT(kongs, 0);
  EXPECT_GT(pungs, 0);
  EXPECT_GT(gangShangHua, 0);
  EXPECT_GT(gangShangPao, 0);
  EXPECT_GT(huaZhu, 0);
}

}  // namespace
