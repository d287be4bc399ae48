/*
 * Checks that pf::rand replays a fixed sequence from a seed and stays within 0..kRandMax. It also
 * checks that seeding from time reads the installed clock, and that a fake clock moves only
 * through sleepMs. Each test that installs a FakeClock removes it again before it ends.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"

TEST(Random, FollowsTheGameGenerator) {
  // The first values after srand(1), worked out by hand from the formula.
  pf::srand(1);
  EXPECT_EQ(pf::rand(), 346);
  EXPECT_EQ(pf::rand(), 130);
  EXPECT_EQ(pf::rand(), 10982);
  EXPECT_EQ(pf::rand(), 1090);
}

TEST(Random, SameSeedSameSequenceAndInRange) {
  pf::srand(12345);
  int first[100];
  for (int& v : first) v = pf::rand();
  pf::srand(12345);
  for (int v : first) {
    EXPECT_EQ(pf::rand(), v);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, pf::kRandMax);
  }
}

TEST(Random, SeedFromTimeUsesTheClockInForce) {
  // The second argument is the time in seconds, so srandFromTime must give the same first value as
  // srand(777).
  pf::FakeClock fake(0, 777);
  pf::setClock(&fake);
  pf::srandFromTime();
  int a = pf::rand();
  pf::srand(777);
  EXPECT_EQ(pf::rand(), a);
  // The fake is a local, so it must not stay installed once the test returns.
  pf::setClock(nullptr);
}

TEST(Clock, FakeClockMovesOnlyWhenToldAndSleepAdvancesIt) {
  pf::FakeClock fake(100, 1000);
  pf::setClock(&fake);
  EXPECT_EQ(pf::getTickCount(), 100u);
  pf::sleepMs(2500);
  EXPECT_EQ(pf::getTickCount(), 2600u);
  // Sleeping 2500 ms adds only the two whole seconds to the time, so 1000 becomes 1002.
  EXPECT_EQ(pf::timeNow(), 1002);
  pf::setClock(nullptr);
}
