#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/Window.h"

// The game's one message queue, its timers and the seam to the backends.
//
// How a backend feeds it (the SDL window, or the headless script):
//   - It implements pf::EventSource and installs it with MessageQueue::setEventSource.
//   - pump(q) moves every outside event that has arrived into the queue without blocking:
//       mouse:  q.pushMouse(hwnd, WM_MOUSEMOVE / WM_LBUTTONDOWN / WM_LBUTTONUP / WM_RBUTTONDOWN /
//               WM_RBUTTONUP, x, y) with x, y already in the 800x600 logical screen (the queue drops
//               points outside it; consecutive moves are merged);
//       keys:   q.pushKey(hwnd, WM_KEYDOWN or WM_KEYUP, virtual-key code, ctrlHeld) (auto-repeat is
//               more WM_KEYDOWNs);
//       text:   q.pushChar(hwnd, byte), one WM_CHAR per GBK byte, lead byte first;
//       window: q.invalidate(hwnd) when the window needs a repaint; q.post(hwnd, WM_CLOSE) when the
//               user closes it.
//   - wait(q, timeoutMs) blocks until an outside event may have arrived or timeoutMs has passed
//     (kWaitForever: no timer is armed). The queue calls it only when nothing is retrievable, with
//     the time left until the earliest timer is due. The headless source does not block: it moves
//     its fake clock forward to the next timer or the next scripted event.
//
// How the loop runs: get() (or peek, then get) takes messages in the order posted, quit, input,
// paint, timers, waiting through the event source when the queue is empty; translate() adds the
// WM_CHAR of control keys; dispatch() calls the window procedure. WM_TIMER ticks are made lazily:
// at most one pending per timer, intervals below 10 ms count as 10 ms, a late timer fires once.
//
// How a frame reaches the backend: through pf::present (platform/Presenter.h), at once, inside the
// running handler; the queue is not involved. Sleep (pf::sleepMs) blocks without dispatching.

namespace pf {

struct Msg {
  HWND hwnd = nullptr;
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;  // tick count when it was queued
};

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
constexpr uint32_t kMinTimerInterval = 10;

class MessageQueue;

class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual void pump(MessageQueue& q) = 0;
  virtual void wait(MessageQueue& q, uint32_t timeoutMs) = 0;
};

class MessageQueue {
 public:
  void setEventSource(EventSource* src) { source_ = src; }
  EventSource* eventSource() const { return source_; }

  // Posted messages come out first, in order.
  void post(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // WM_QUIT comes out after every posted message and before input, paint and timers.
  void postQuit(int exitCode);
  bool quitPending() const { return quit_; }

  // Input from the backend.
  void pushMouse(HWND hwnd, UINT msg, int x, int y);
  void pushKey(HWND hwnd, UINT msg, uint32_t vk, bool ctrlHeld = false);
  void pushChar(HWND hwnd, uint8_t byte);

  // WM_PAINT is produced while the window is invalid; the default handling validates it.
  void invalidate(HWND hwnd);
  void validate(HWND hwnd);
  bool isInvalid(HWND hwnd) const;

  // Arms (or re-arms, restarting its countdown) timer id of hwnd.
  void setTimer(HWND hwnd, UINT id, uint32_t ms);
  // Stops it; a tick due but not yet taken disappears. False when no such timer runs.
  bool killTimer(HWND hwnd, UINT id);
  bool hasTimer(HWND hwnd, UINT id) const;
  // The interval in force (after the 10 ms floor), or 0 when the timer does not run.
  uint32_t timerInterval(HWND hwnd, UINT id) const;
  // Milliseconds until the earliest timer is due (0 when one is due), kWaitForever without timers.
  uint32_t msUntilNextTimer() const;

  // Takes (remove) or looks at the next message without waiting; false when there is none.
  bool peek(Msg& out, bool remove);
  // Takes the next message, waiting for one; false when it is WM_QUIT (out.wParam holds the code).
  bool get(Msg& out);
  // Waits until a message may be retrievable.
  void wait();
  // Adds WM_CHAR for Backspace, Tab, Return, Escape and Ctrl+letter key-downs.
  void translate(const Msg& m);
  // Hands the message to its window procedure.
  LRESULT dispatch(const Msg& m);

  // Forgets every message, timer and invalid window (a fresh start for tests).
  void clear();
  // Drops what belongs to a window that is going away.
  void forgetWindow(HWND hwnd);

 private:
  struct Timer {
    HWND hwnd;
    UINT id;
    uint32_t interval;
    uint32_t nextDue;
    bool ready;
    uint32_t readySince;  // the due time of the pending tick
    uint64_t seq;         // order of arming, for ties
  };

  void pumpSource();
  void refreshTimers(uint32_t now);
  Timer* findTimer(HWND hwnd, UINT id);
  const Timer* findTimer(HWND hwnd, UINT id) const;
  Msg make(HWND hwnd, UINT msg, WPARAM w, LPARAM l) const;

  EventSource* source_ = nullptr;
  std::deque<Msg> posted_;
  std::deque<Msg> input_;
  bool quit_ = false;
  int quitCode_ = 0;
  std::vector<HWND> invalid_;
  std::vector<Timer> timers_;
  uint64_t seq_ = 0;
};

// The queue of the game's thread.
MessageQueue& messageQueue();

// Short forms over that queue, named after what the game does with them.
inline void setTimer(HWND hwnd, UINT id, uint32_t ms) { messageQueue().setTimer(hwnd, id, ms); }
inline bool killTimer(HWND hwnd, UINT id) { return messageQueue().killTimer(hwnd, id); }
inline void postMessage(HWND hwnd, UINT msg, WPARAM w = 0, LPARAM l = 0) { messageQueue().post(hwnd, msg, w, l); }
inline void postQuitMessage(int code) { messageQueue().postQuit(code); }

}  // namespace pf
