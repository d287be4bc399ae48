#pragma once
#include <cstdint>
#include <ctime>

namespace pf {

// Every tick count, clock time and pause of the game goes through one Clock, so the
// headless backend can run minutes of game time in milliseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some start, wrapping like a 32-bit tick count.
  virtual uint32_t ticks() = 0;
  // Seconds since the epoch.
  virtual std::time_t time() = 0;
  // Blocks the thread; dispatches nothing.
  virtual void sleep(uint32_t ms) = 0;
};

// The wall clock of the real game.
class RealClock final : public Clock {
 public:
  uint32_t ticks() override;
  std::time_t time() override;
  void sleep(uint32_t ms) override;
};

// A clock that moves only when told to: sleep and the message queue's waits jump it forward.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(uint32_t startTicks = 0, std::time_t startTime = 1000000000)
      : ticks_(startTicks), startTime_(startTime) {}
  uint32_t ticks() override { return ticks_; }
  std::time_t time() override { return startTime_ + static_cast<std::time_t>(elapsed_ / 1000); }
  void sleep(uint32_t ms) override { advance(ms); }
  void advance(uint32_t ms) {
    ticks_ += ms;
    elapsed_ += ms;
  }

 private:
  uint32_t ticks_;
  std::time_t startTime_;
  uint64_t elapsed_ = 0;
};

// The clock in force; a RealClock until setClock is called. The caller keeps ownership.
Clock& clock();
void setClock(Clock* c);  // nullptr restores the real clock

// Short forms for game code.
inline uint32_t getTickCount() { return clock().ticks(); }
inline void sleepMs(uint32_t ms) { clock().sleep(ms); }
inline std::time_t timeNow() { return clock().time(); }

}  // namespace pf
