#pragma once
// Whole hands played on the headless backend: seat 0's policies, the invariants that hold after
// every message, and the random play every suite that plays hands runs through.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Mj.h"

namespace mjtest {

class HeadlessGame;

// A whole number from the environment, or the default when it is unset or not a number: how long
// a soak runs, and from which seed.
uint64_t FromEnv(const char* name, uint64_t fallback);

// A generator of the test's own, so that the policy does not disturb the game's.
struct PolicyRandom {
  uint64_t state;
  explicit PolicyRandom(uint64_t seed) : state(seed * 2862933555777941757ull + 3037000493ull) {}
  uint32_t next(uint32_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>((state >> 33) % n);
  }
};

// Seat 0 played simply: every win taken, some claims passed, a random allowed tile discarded.
// Acts only where a player could: through the buttons' operations and the discard. Returns true
// when it did something.
bool PlaySeat0(CMj& mj, PolicyRandom& rnd);

// Seat 0 played by the computer player through the same buttons and discard: its void suit, its
// claims, its wins and its discard choice.
bool PlaySeat0Ai(CMj& mj);

// The table in a line per seat, for a failure's message.
std::string Describe(CMj& mj);

// The invariants of a running game: the 108 tiles all in one place each, the coins of the table
// conserved, and every win kept and consistent. Tiles that several seats won together (one
// discard, one robbed kong) are one tile: the checker tells them apart by the discarder and the
// tile, since one message may hold wins on two discards (a computer's win goes straight on to the
// next seat's draw and discard, which others may win on too).
class Invariants {
 public:
  // Call at the start of every hand.
  void NewHand() {
    for (int s = 0; s < 4; s++) wasHu_[s] = 0;
    humanPending_ = false;
    for (auto& row : shared_)
      for (int& c : row) c = 0;
  }

  // For a test that rearranges the wall: coins and wins are still checked.
  void SkipTileCount() { skipTiles_ = true; }

  // What the four seats' coins must add up to: a game starts with 40000, and an item bought
  // takes its price off the table.
  void ExpectCoins(int64_t total) { coinTotal_ = total; }

  // Takes the hand as it stands (a game just loaded): its wins are old ones, and the tiles that
  // several seats won on one discard count once.
  void Adopt(CMj& mj);

  // Empty when everything holds; otherwise what broke.
  std::string Check(CMj& mj);

 private:
  uint8_t wasHu_[4] = {};
  tagMj huTile_[4] = {};
  bool humanPending_ = false;
  int pendingFrom_ = -1;
  tagMj pendingTile_{0, 0};
  bool skipTiles_ = false;
  int64_t coinTotal_ = 40000;
  int shared_[3][10] = {};
};

// Seat 0's part: acts once where a player could and says whether it did.
using Seat0Policy = std::function<bool(CMj&, PolicyRandom&)>;

// Plays the running hand until `until` holds at a moment seat 0 has nothing left to do (by
// default: the hand is over), seat 0 on the policy (by default PlaySeat0), the invariants
// checked after every message. Empty when all held; otherwise what went wrong.
std::string PlayHand(HeadlessGame& g, PolicyRandom& rnd, const Seat0Policy& seat0 = {},
                     const std::function<bool()>& until = {}, uint32_t maxMs = 3600000);

// N hands of random play from new games, the invariants checked after every message. The hooks
// choose each game's rules and each hand's options, and look at every hand that ended.
struct RandomHands {
  int hands = 1;
  uint64_t seed = 1;
  std::function<void(CMj&, PolicyRandom&)> beforeGame;
  std::function<void(CMj&, PolicyRandom&)> beforeHand;
  Seat0Policy seat0;  // empty: PlaySeat0
  std::function<void(CMj&)> afterHand;
  // Stops the play where it holds while seat 0 is asked something or a hand is over.
  std::function<bool()> stopAt;
  // Each hand is dealt with NewHand, its first from the game as it stands (no NewGame).
  bool handsOnly = false;
};
struct RandomHandsResult {
  int hands = 0, games = 0;
  bool stopped = false;  // stopAt held
  std::string error;     // empty when every hand ended with every invariant held
};
RandomHandsResult PlayRandomHands(HeadlessGame& g, const RandomHands& play);

}  // namespace mjtest
