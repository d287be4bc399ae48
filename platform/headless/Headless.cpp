/*
 * Implements the screenless backend: a fake clock that waits jump forward, a presenter that
 * records frames in memory, and scripted input fired from the queue's pump. Each scripted call
 * becomes an event with a due time and a sequence number. pump fires the due events in order. wait
 * advances the clock to the nearest due event, timeout or run deadline, or posts quit when there
 * is none. runFor and runUntil set that deadline and call step until the deadline passes, WM_QUIT
 * is taken, or the predicate holds.
 */
#include "platform/headless/Headless.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pf::headless {

namespace {
// Wrap-aware comparison: with now 5 and due 0xFFFFFFF0, now - due is 21 as int32, so the event
// counts as reached.
inline bool reached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }
}  // namespace

bool writePng(const std::vector<uint16_t>& pixels, const std::string& path) {
  const size_t w = kScreenWidth, h = kScreenHeight;
  if (pixels.size() < w * h) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(w * 3);
  bool ok = false;
  // libpng jumps back here on error, so ok stays false and the cleanup below still runs.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (size_t y = 0; y < h; ++y) {
      for (size_t x = 0; x < w; ++x) {
        uint16_t p = pixels[y * w + x];
        // Each channel is widened by repeating its top bits: r 31 gives 248|7 = 255, g 63 gives
        // 252|3 = 255, and 0 stays 0.
        uint8_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        row[x * 3] = static_cast<uint8_t>((r << 3) | (r >> 2));
        row[x * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        row[x * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // A failed fclose, which can lose buffered data, also makes the call return false.
  return std::fclose(f) == 0 && ok;
}

uint64_t MemoryPresenter::hash(const Frame& f) {
  if (f.pixels.empty()) return 0;
  // FNV-1a over 64-bit words: four pixels a step.
  uint64_t h = 1469598103934665603ull;
  const size_t n = f.pixels.size();
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t w;
    std::memcpy(&w, &f.pixels[i], sizeof(w));
    h = (h ^ w) * 1099511628211ull;
  }
  // Covers the last one to three pixels when the count is not a multiple of four.
  for (; i < n; ++i) h = (h ^ f.pixels[i]) * 1099511628211ull;
  return h;
}

void MemoryPresenter::present(const uint16_t* pixels, int pitch, const FrameChange& changed) {
  if (!changed.empty() && pixels) {
    // The change is clipped to the screen: x -10 with w 30 copies columns 0 to 19.
    const int x0 = std::max(changed.x, 0), y0 = std::max(changed.y, 0);
    const int x1 = std::min(changed.x + changed.w, kScreenWidth), y1 = std::min(changed.y + changed.h, kScreenHeight);
    for (int y = y0; y < y1 && x0 < x1; ++y)
      std::memcpy(&screen_[static_cast<size_t>(y) * kScreenWidth + x0], pixels + static_cast<size_t>(y) * pitch + x0,
                  static_cast<size_t>(x1 - x0) * sizeof(uint16_t));
    ++changed_;
  }
  if (observer_) observer_(screen_.data(), kScreenWidth);  // what the window shows now
  Frame f;
  // At the limit, the oldest frame is dropped and its pixel vector is reused for the new one.
  if (limit_ > 0 && frames_.size() >= limit_) {
    f = std::move(frames_.front());  // its buffer is used again
    frames_.erase(frames_.begin());
  }
  f.ticks = clock().ticks();
  if (keepPixels_) {
    f.pixels.assign(screen_.begin(), screen_.end());
  } else {
    f.pixels.clear();
  }
  ++count_;
  frames_.push_back(std::move(f));
}

// The constructor installs everything before any queue call can reach this object; the destructor
// undoes it in reverse order.
Backend::Backend(uint32_t startTicks) : clock_(startTicks) {
  setClock(&clock_);
  setPresenter(&presenter_);
  messageQueue().clear();
  messageQueue().setEventSource(this);
  setDisplayHost(this);
}

void Backend::screenSize(int& w, int& h) const {
  w = fullScreen_ ? kScreenWidth : desktopW_;
  h = fullScreen_ ? kScreenHeight : desktopH_;
}

Backend::~Backend() {
  if (displayHost() == this) setDisplayHost(nullptr);
  messageQueue().setEventSource(nullptr);
  messageQueue().clear();
  setPresenter(nullptr);
  setClock(nullptr);
}

void Backend::schedule(uint32_t delayMs, std::function<void(MessageQueue&)> fire) {
  // seq breaks ties between equal due times: click's down and up share a time, and the down fires
  // first.
  script_.push_back(Event{clock_.ticks() + delayMs, seq_++, std::move(fire)});
}

void Backend::mouseMove(int x, int y, uint32_t delayMs) {
  schedule(delayMs, [this, x, y](MessageQueue& q) { q.pushMouse(window_, WM_MOUSEMOVE, x, y); });
}

void Backend::mouseDown(int x, int y, bool right, uint32_t delayMs) {
  schedule(delayMs, [this, x, y, right](MessageQueue& q) {
    q.pushMouse(window_, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, x, y);
  });
}

void Backend::mouseUp(int x, int y, bool right, uint32_t delayMs) {
  schedule(delayMs, [this, x, y, right](MessageQueue& q) {
    q.pushMouse(window_, right ? WM_RBUTTONUP : WM_LBUTTONUP, x, y);
  });
}

void Backend::click(int x, int y, uint32_t delayMs) {
  mouseDown(x, y, false, delayMs);
  mouseUp(x, y, false, delayMs);
}

void Backend::keyDown(uint32_t vk, uint32_t delayMs, bool ctrl) {
  schedule(delayMs, [this, vk, ctrl](MessageQueue& q) { q.pushKey(window_, WM_KEYDOWN, vk, ctrl); });
}

void Backend::keyUp(uint32_t vk, uint32_t delayMs) {
  schedule(delayMs, [this, vk](MessageQueue& q) { q.pushKey(window_, WM_KEYUP, vk); });
}

void Backend::chars(const std::string& gbkBytes, uint32_t delayMs) {
  schedule(delayMs, [this, gbkBytes](MessageQueue& q) {
    // Each byte goes in as its own WM_CHAR, so a two-byte GBK character arrives as two messages.
    for (unsigned char c : gbkBytes) q.pushChar(window_, c);
  });
}

void Backend::close(uint32_t delayMs) {
  schedule(delayMs, [this](MessageQueue& q) { q.post(window_, WM_CLOSE); });
}

void Backend::call(std::function<void()> fn, uint32_t delayMs) {
  schedule(delayMs, [fn = std::move(fn)](MessageQueue&) { fn(); });
}

void Backend::pump(MessageQueue& q) {
  uint32_t now = clock_.ticks();
  // Fire in time order, then in the order scripted; a fired event may script more.
  for (;;) {
    auto it = script_.end();
    for (auto e = script_.begin(); e != script_.end(); ++e) {
      if (!reached(now, e->at)) continue;
      // The earliest reached event wins, compared with the same wrap-aware difference, and seq
      // decides between equal times.
      if (it == script_.end() || static_cast<int32_t>(e->at - it->at) < 0 || (e->at == it->at && e->seq < it->seq))
        it = e;
    }
    if (it == script_.end()) return;
    // The event is moved out and erased before it fires, because firing may schedule more and
    // invalidate iterators.
    auto fire = std::move(it->fire);
    script_.erase(it);
    fire(q);
  }
}

void Backend::wait(MessageQueue& q, uint32_t timeoutMs) {
  uint32_t now = clock_.ticks();
  bool any = false;
  uint32_t best = 0;
  auto consider = [&](uint32_t due) {
    // A due time already passed counts as 0, so the clock does not move and the next pump fires
    // it.
    uint32_t d = reached(now, due) ? 0 : due - now;
    if (!any || d < best) best = d;
    any = true;
  };
  if (timeoutMs != kWaitForever) consider(now + timeoutMs);
  for (const auto& e : script_) consider(e.at);
  if (hasDeadline_) consider(deadline_);
  if (!any) {
    // Nothing can ever arrive: end the loop rather than hang.
    stalled_ = true;
    q.postQuit(0);
    return;
  }
  // The clock jumps by the nearest wait: at 1000, with script at 1050, deadline 1200 and timeout
  // 30, it advances 30.
  clock_.advance(best);
}

bool Backend::step() {
  MessageQueue& q = messageQueue();
  Msg m;
  if (!q.peek(m, true)) return false;
  // WM_QUIT is recorded rather than dispatched, and runFor does not count it.
  if (m.message == WM_QUIT) {
    quitTaken_ = true;
    exitCode_ = static_cast<int>(m.wParam);
    return true;
  }
  q.translate(m);
  q.dispatch(m);
  return true;
}

int Backend::runFor(uint32_t ms) {
  MessageQueue& q = messageQueue();
  hasDeadline_ = true;
  deadline_ = clock_.ticks() + ms;
  int n = 0;
  quitTaken_ = false;
  while (!quitTaken_) {
    // A handler that slept past the deadline ends the run; what is pending waits for the next.
    if (static_cast<int32_t>(clock_.ticks() - deadline_) > 0) break;
    if (step()) {
      if (!quitTaken_) ++n;
      continue;
    }
    if (reached(clock_.ticks(), deadline_)) break;
    q.wait();
  }
  // Clears the deadline so that waits outside a run do not stop at it.
  hasDeadline_ = false;
  return n;
}

bool Backend::runUntil(const std::function<bool()>& pred, uint32_t maxMs) {
  MessageQueue& q = messageQueue();
  hasDeadline_ = true;
  deadline_ = clock_.ticks() + maxMs;
  quitTaken_ = false;
  // The predicate is tested before any step, so a condition that already holds returns without
  // moving the clock.
  bool held = pred();
  while (!held && !quitTaken_) {
    if (static_cast<int32_t>(clock_.ticks() - deadline_) > 0) break;
    if (step()) {
      held = pred();
      continue;
    }
    if (reached(clock_.ticks(), deadline_)) break;
    q.wait();
  }
  hasDeadline_ = false;
  return held;
}

}  // namespace pf::headless
