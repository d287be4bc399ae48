/*
 * One global state serves every caller, so seeding anywhere replays the whole sequence.
 */
#include "platform/Random.h"

#include "platform/Clock.h"

namespace pf {
namespace {
uint32_t g_state = 1;
}

void srand(uint32_t seed) { g_state = seed; }

int rand() {
  g_state = g_state * 22695477u + 1u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void srandFromTime() { srand(static_cast<uint32_t>(clock().time())); }

}  // namespace pf
