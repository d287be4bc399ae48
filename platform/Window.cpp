/*
 * Keeps the main window's state, telling an attached host of each change and the message queue of
 * invalidation and removal; destruction runs once, through destroy or the destructor, after which
 * sends, host notices and flash requests stop.
 */
#include "platform/Window.h"

#include <utility>

#include "platform/DirectDraw.h"
#include "platform/MessageQueue.h"

namespace pf {

Window::Window(std::string titleGbk, WNDPROC proc, int clientWidth, int clientHeight)
    : title_(std::move(titleGbk)), proc_(proc), width_(clientWidth), height_(clientHeight) {}

Window::~Window() {
  if (!destroyed_) {
    // Gone without WM_DESTROY (the process is ending): only the queue forgets it.
    destroyed_ = true;
    messageQueue().forgetWindow(this);
    if (host_) host_->windowDestroyed(*this);  // a backend must not keep the freed window
  }
}

void Window::changed() {
  if (host_ && !destroyed_) host_->windowChanged(*this);
}

void Window::setTitle(std::string titleGbk) {
  title_ = std::move(titleGbk);
  changed();
}

void Window::setStyle(WindowStyle s) {
  style_ = s;
  // A new frame repaints the client area, as a frame change always does.
  if (visible_) messageQueue().invalidate(this);
  changed();
}

void Window::place(int x, int y) {
  x_ = x;
  y_ = y;
  changed();
}

void Window::show(bool on) {
  visible_ = on;
  if (on) messageQueue().invalidate(this);
  changed();
}

// A window with a host that is not destroyed asks the host; otherwise the flag set by setMinimized
// answers.
bool Window::minimized() const { return host_ && !destroyed_ ? host_->windowMinimized(*this) : minimized_; }

void Window::flashUntilFocused() {
  if (destroyed_) return;
  ++flashRequests_;
  if (host_) host_->flashWindow(*this);
}

LRESULT Window::send(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (destroyed_ || !proc_) return 0;
  return proc_(this, msg, wParam, lParam);
}

void Window::destroy() {
  if (destroyed_) return;
  // The procedure gets WM_DESTROY before destroyed_ is set, because send ignores a destroyed
  // window.
  send(WM_DESTROY);
  destroyed_ = true;
  visible_ = false;
  messageQueue().forgetWindow(this);
  if (host_) host_->windowDestroyed(*this);
}

// With no display host the program counts as active.
bool applicationActive() { return !displayHost() || displayHost()->active(); }

LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_PAINT:
      messageQueue().validate(hwnd);
      return 0;
    case WM_CLOSE:
      // A null handle is ignored; otherwise closing destroys the window, which sends WM_DESTROY to
      // its procedure.
      if (hwnd) hwnd->destroy();
      return 0;
    default:
      return 0;
  }
}

}  // namespace pf
