#pragma once
#include <cstdint>

namespace pf {

// The game's own generator, a fixed linear congruence: state = state * 22695477 + 1,
// result (state >> 16) & 0x7FFF. Never the C library's rand, so a seed replays a game.
constexpr int kRandMax = 0x7FFF;

void srand(uint32_t seed);
int rand();

// Seeds from the clock's time in seconds, as the game does before each shuffle and choice.
void srandFromTime();

}  // namespace pf
