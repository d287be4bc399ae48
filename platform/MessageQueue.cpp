/*
 * Holds the one game queue: posted messages, a quit flag, backend input, windows awaiting paint
 * and timers, handed out by peek in that priority. get loops over peek and wait, and wait blocks
 * through the event source, or sleeps, only until the earliest timer is due. Timers never store
 * ticks: peek first marks due timers ready, then hands out the one that became ready first, so
 * WM_PAINT and WM_TIMER are made when asked for.
 */
#include "platform/MessageQueue.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Presenter.h"

namespace pf {

namespace {
// Tick counts wrap at 32 bits; compare them through their signed difference.
inline bool reached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }
}  // namespace

MessageQueue& messageQueue() {
  // Never destroyed: windows and timers freed by exit routines may still reach it.
  static MessageQueue* q = new MessageQueue;
  return *q;
}

Msg MessageQueue::make(HWND hwnd, UINT msg, WPARAM w, LPARAM l) const {
  Msg m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = w;
  m.lParam = l;
  // Every message, a made-up WM_PAINT or WM_TIMER too, carries the tick at which it was built.
  m.time = clock().ticks();
  return m;
}

void MessageQueue::post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  posted_.push_back(make(hwnd, msg, wParam, lParam));
}

void MessageQueue::postQuit(int exitCode) {
  quit_ = true;
  quitCode_ = exitCode;
}

void MessageQueue::pushMouse(HWND hwnd, UINT msg, int x, int y) {
  // Without mouse capture nothing outside the client area reaches the window.
  int w = hwnd ? hwnd->clientWidth() : kScreenWidth;
  int h = hwnd ? hwnd->clientHeight() : kScreenHeight;
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  LPARAM l = makePoint(x, y);
  // A move folds into the last queued message only when that is a move to the same window, so a
  // click between two moves keeps both.
  if (msg == WM_MOUSEMOVE && !input_.empty() && input_.back().message == WM_MOUSEMOVE &&
      input_.back().hwnd == hwnd) {
    input_.back().lParam = l;
    input_.back().time = clock().ticks();
    return;
  }
  input_.push_back(make(hwnd, msg, 0, l));
}

void MessageQueue::pushKey(HWND hwnd, UINT msg, uint32_t vk, bool ctrlHeld) {
  input_.push_back(make(hwnd, msg, vk, ctrlHeld ? kKeyCtrlDown : 0));
}

void MessageQueue::pushChar(HWND hwnd, uint8_t byte) { input_.push_back(make(hwnd, WM_CHAR, byte, 0)); }

void MessageQueue::invalidate(HWND hwnd) {
  // Each window is listed once however often it is invalidated.
  if (!isInvalid(hwnd)) invalid_.push_back(hwnd);
}

void MessageQueue::validate(HWND hwnd) { invalid_.erase(std::remove(invalid_.begin(), invalid_.end(), hwnd), invalid_.end()); }

bool MessageQueue::isInvalid(HWND hwnd) const { return std::find(invalid_.begin(), invalid_.end(), hwnd) != invalid_.end(); }

MessageQueue::Timer* MessageQueue::findTimer(HWND hwnd, UINT id) {
  for (auto& t : timers_)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

const MessageQueue::Timer* MessageQueue::findTimer(HWND hwnd, UINT id) const {
  for (auto& t : timers_)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

void MessageQueue::setTimer(HWND hwnd, UINT id, uint32_t ms) {
  // Example: setTimer(w, 1, 0) fires every 10 ms.
  ms = std::max(ms, kMinTimerInterval);
  uint32_t now = clock().ticks();
  Timer* t = findTimer(hwnd, id);
  if (!t) {
    // A new timer starts idle and is armed below; re-arming keeps its place in timers_ but drops a
    // pending tick and takes a new seq.
    timers_.push_back(Timer{hwnd, id, 0, 0, false, 0, 0});
    t = &timers_.back();
  }
  t->interval = ms;
  t->nextDue = now + ms;
  t->ready = false;
  t->seq = seq_++;
}

bool MessageQueue::killTimer(HWND hwnd, UINT id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool MessageQueue::hasTimer(HWND hwnd, UINT id) const { return findTimer(hwnd, id) != nullptr; }

uint32_t MessageQueue::timerInterval(HWND hwnd, UINT id) const {
  const Timer* t = findTimer(hwnd, id);
  return t ? t->interval : 0;
}

uint32_t MessageQueue::msUntilNextTimer() const {
  uint32_t now = clock().ticks();
  uint32_t best = kWaitForever;
  for (const auto& t : timers_) {
    // A ready or already due timer means a tick is retrievable now, so no wait.
    if (t.ready || reached(now, t.nextDue)) return 0;
    best = std::min(best, t.nextDue - now);
  }
  return best;
}

void MessageQueue::refreshTimers(uint32_t now) {
  for (auto& t : timers_) {
    if (!reached(now, t.nextDue)) continue;
    // One pending tick at most: expiries while it waits merge into it.
    if (!t.ready) {
      t.ready = true;
      t.readySince = t.nextDue;
    }
    // Example: interval 100, nextDue 1000, now 1250: late is 250, nextDue moves 3 intervals to
    // 1300, and the expiries at 1100 and 1200 fold into the one pending tick.
    uint32_t late = now - t.nextDue;
    t.nextDue += (late / t.interval + 1) * t.interval;
  }
}

void MessageQueue::pumpSource() {
  if (source_) source_->pump(*this);
}

bool MessageQueue::peek(Msg& out, bool remove) {
  // Pumped on every look, so outside events that arrived join input_ before the choice below.
  pumpSource();
  if (!posted_.empty()) {
    out = posted_.front();
    if (remove) posted_.pop_front();
    return true;
  }
  if (quit_) {
    out = make(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0);
    // Taken with remove, the flag clears, so a later get does not see WM_QUIT again.
    if (remove) quit_ = false;
    return true;
  }
  if (!input_.empty()) {
    out = input_.front();
    if (remove) input_.pop_front();
    return true;
  }
  // Destroyed windows are skipped but stay listed until validate or forgetWindow removes them.
  for (HWND w : invalid_) {
    if (w && w->destroyed()) continue;
    // Stays pending until the window is validated.
    out = make(w, WM_PAINT, 0, 0);
    return true;
  }
  uint32_t now = clock().ticks();
  refreshTimers(now);
  Timer* pick = nullptr;
  for (auto& t : timers_) {
    if (!t.ready) continue;
    // The earliest pending tick wins, compared wrap-safe; equal times go to the timer armed first,
    // the lower seq.
    if (!pick || static_cast<int32_t>(t.readySince - pick->readySince) < 0 ||
        (t.readySince == pick->readySince && t.seq < pick->seq))
      pick = &t;
  }
  if (pick) {
    out = make(pick->hwnd, WM_TIMER, pick->id, 0);
    if (remove) pick->ready = false;
    return true;
  }
  return false;
}

void MessageQueue::wait() {
  Msg m;
  // Anything retrievable, paint or a ready timer included, means no waiting.
  if (peek(m, false)) return;
  uint32_t timeout = msUntilNextTimer();
  if (source_) {
    source_->wait(*this, timeout);
  } else if (timeout != kWaitForever) {
    // Without a source the clock sleeps until the earliest timer; with no timers this returns at
    // once.
    clock().sleep(timeout);
  }
}

bool MessageQueue::get(Msg& out) {
  for (;;) {
    // WM_QUIT is still copied into out, with the exit code in wParam.
    if (peek(out, true)) return out.message != WM_QUIT;
    wait();
  }
}

void MessageQueue::translate(const Msg& m) {
  if (m.message != WM_KEYDOWN) return;
  uint32_t vk = static_cast<uint32_t>(m.wParam);
  switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      // Posted, so the WM_CHAR comes out before any further input.
      post(m.hwnd, WM_CHAR, vk, 0);
      return;
    default:
      break;
  }
  // Ctrl+letter gives its control code: Ctrl+A (0x41) becomes 0x01, Ctrl+M becomes 0x0D.
  if ((m.lParam & kKeyCtrlDown) && vk >= 'A' && vk <= 'Z') post(m.hwnd, WM_CHAR, vk & 0x1F, 0);
}

LRESULT MessageQueue::dispatch(const Msg& m) {
  // Messages for no window or a destroyed one are dropped with result 0.
  if (!m.hwnd || m.hwnd->destroyed()) return 0;
  return m.hwnd->send(m.message, m.wParam, m.lParam);
}

void MessageQueue::clear() {
  posted_.clear();
  input_.clear();
  quit_ = false;
  quitCode_ = 0;
  invalid_.clear();
  // seq_ and the event source are kept.
  timers_.clear();
}

void MessageQueue::forgetWindow(HWND hwnd) {
  // Drops the window's posted and input messages, its paint entry and its timers; a pending tick
  // goes with its timer.
  auto gone = [&](const Msg& m) { return m.hwnd == hwnd; };
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(), gone), posted_.end());
  input_.erase(std::remove_if(input_.begin(), input_.end(), gone), input_.end());
  validate(hwnd);
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                timers_.end());
}

}  // namespace pf
