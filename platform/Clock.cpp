/*
 * Reads real time from the steady clock and the calendar, and holds the clock in force, which
 * falls back to one static real clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace pf {

uint32_t RealClock::ticks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::time_t RealClock::time() { return std::time(nullptr); }

void RealClock::sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {
RealClock g_real;
Clock* g_clock = &g_real;
}  // namespace

Clock& clock() { return *g_clock; }
// Null points back at the static real clock, so clock() always has a target.
void setClock(Clock* c) { g_clock = c ? c : &g_real; }

}  // namespace pf
