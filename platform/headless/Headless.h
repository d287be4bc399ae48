#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/MessageQueue.h"
#include "platform/Presenter.h"

// The backend without a screen: a fake clock that the queue's waits jump forward, a presenter that
// keeps the frames in memory, and input given by a script. Minutes of game time run in milliseconds.
namespace pf::headless {

// Writes an 800x600 RGB565 frame as an 8-bit RGB PNG that a person can open (565 widened by bit
// replication, as the screen shows it). False when the file cannot be written.
bool writePng(const std::vector<uint16_t>& pixels, const std::string& path);

class MemoryPresenter final : public Presenter {
 public:
  struct Frame {
    uint32_t ticks = 0;             // fake clock when presented
    std::vector<uint16_t> pixels;   // 800x600, empty unless kept
  };
  // A 64-bit digest of a kept frame's pixels (0 for a frame not kept), for comparing frames.
  static uint64_t hash(const Frame& f);

  // Each present is recorded; the screen it keeps takes only the pixels inside the change, so a
  // kept frame is what a window would show after the presents so far.
  void present(const uint16_t* pixels, int pitch, const FrameChange& changed) override;

  size_t count() const { return count_; }
  // Presents that changed something on the screen.
  size_t changedCount() const { return changed_; }
  const std::vector<uint16_t>& screen() const { return screen_; }
  // The last frames (64 unless another limit is set, 0 for no limit; the oldest go first). Their
  // pixels are copied only once setKeepPixels(true) is called: a copy per present is most of the
  // cost of a long run, and most runs only count frames.
  const std::vector<Frame>& frames() const { return frames_; }
  const Frame* last() const { return frames_.empty() ? nullptr : &frames_.back(); }
  void setKeepPixels(bool on) { keepPixels_ = on; }
  void setLimit(size_t n) { limit_ = n; }
  // Called with every presented frame (the screen as it is after the present), before it is
  // recorded: sees each frame, kept or not.
  void setObserver(std::function<void(const uint16_t* pixels, int pitch)> fn) { observer_ = std::move(fn); }
  void reset() {
    frames_.clear();
    count_ = 0;
    changed_ = 0;
  }

 private:
  std::vector<Frame> frames_;
  std::vector<uint16_t> screen_ = std::vector<uint16_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  size_t count_ = 0;
  size_t changed_ = 0;
  bool keepPixels_ = false;
  size_t limit_ = 64;
  std::function<void(const uint16_t*, int)> observer_;
};

// Installs itself as the clock, the presenter and the queue's event source for its lifetime, and
// starts from an empty queue. One at a time.
class Backend final : public EventSource, public DisplayHost {
 public:
  explicit Backend(uint32_t startTicks = 0);
  ~Backend() override;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  FakeClock& clock() { return clock_; }
  uint32_t now() const { return const_cast<FakeClock&>(clock_).ticks(); }
  MemoryPresenter& frames() { return presenter_; }

  // The window scripted input goes to.
  void setWindow(HWND w) { window_ = w; }

  // Scripted input, delivered delayMs after now (0: at the next pump), in the order given.
  void mouseMove(int x, int y, uint32_t delayMs = 0);
  void mouseDown(int x, int y, bool right = false, uint32_t delayMs = 0);
  void mouseUp(int x, int y, bool right = false, uint32_t delayMs = 0);
  void click(int x, int y, uint32_t delayMs = 0);  // left down and up
  void keyDown(uint32_t vk, uint32_t delayMs = 0, bool ctrl = false);
  void keyUp(uint32_t vk, uint32_t delayMs = 0);
  void chars(const std::string& gbkBytes, uint32_t delayMs = 0);
  void close(uint32_t delayMs = 0);  // the caption's close box
  void call(std::function<void()> fn, uint32_t delayMs = 0);

  // Runs the message loop (take, translate, dispatch) until the fake clock has moved ms forward
  // or WM_QUIT is taken. Returns the number of messages dispatched.
  int runFor(uint32_t ms);
  // Runs until pred() holds after a dispatch or maxMs have passed; true when it held.
  bool runUntil(const std::function<bool()>& pred, uint32_t maxMs);
  bool quitTaken() const { return quitTaken_; }
  int exitCode() const { return exitCode_; }
  // True when a wait found nothing that could ever come (no timer, no script, no deadline).
  bool stalled() const { return stalled_; }

  void pump(MessageQueue& q) override;
  void wait(MessageQueue& q, uint32_t timeoutMs) override;

  // DisplayHost: a desktop of the given size (1024x768 unless set; 800x600 in full screen), and
  // the focus, which a test may take away to lose an exclusive screen.
  bool setFullScreen(bool on) override {
    if (on != fullScreen_ && refusing_) return false;
    fullScreen_ = on;
    return true;
  }
  std::string refusal() const override { return refusing_ ? "the test display refuses" : ""; }
  // A window system that refuses every change between full screen and a window.
  void setRefusing(bool on) { refusing_ = on; }
  void screenSize(int& w, int& h) const override;
  bool active() const override { return active_; }
  bool fullScreen() const { return fullScreen_; }
  void setDesktopSize(int w, int h) { desktopW_ = w, desktopH_ = h; }
  void setActive(bool on) { active_ = on; }

 private:
  struct Event {
    uint32_t at;
    uint64_t seq;
    std::function<void(MessageQueue&)> fire;
  };
  void schedule(uint32_t delayMs, std::function<void(MessageQueue&)> fire);
  bool step();  // one message taken and dispatched; false when the queue is empty

  FakeClock clock_;
  MemoryPresenter presenter_;
  HWND window_ = nullptr;
  std::vector<Event> script_;
  uint64_t seq_ = 0;
  bool hasDeadline_ = false;
  uint32_t deadline_ = 0;
  bool quitTaken_ = false;
  int exitCode_ = 0;
  bool stalled_ = false;
  bool fullScreen_ = false;
  bool refusing_ = false;
  bool active_ = true;
  int desktopW_ = 1024, desktopH_ = 768;
};

}  // namespace pf::headless
