#pragma once
#include <cstdint>
#include <string>

namespace pf {

// The message types of our window system. Ids keep the classic numbering so traces read familiar.
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;

// Virtual-key codes the game and the input translation look at.
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_F1 = 0x70;
constexpr uint32_t VK_F2 = 0x71;
constexpr uint32_t VK_F12 = 0x7B;

// Key messages carry this bit in lParam while Control is held (for the Ctrl+letter characters).
constexpr LPARAM kKeyCtrlDown = LPARAM(1) << 24;

// Mouse messages: x in the low 16 bits of lParam, y in the high 16 bits, both unsigned.
constexpr LPARAM makePoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}
constexpr int pointX(LPARAM l) { return static_cast<int>(static_cast<uint32_t>(l) & 0xFFFF); }
constexpr int pointY(LPARAM l) { return static_cast<int>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }

class Window;
using HWND = Window*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// A backend that shows the window follows its state through this hook (title, style, placement,
// visibility). The headless build needs none.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void windowChanged(Window&) {}
  virtual void windowDestroyed(Window&) {}
  // The desktop's side of the window: minimised or not, and a request to draw attention to it.
  virtual bool windowMinimized(const Window&) const { return false; }
  virtual void flashWindow(Window&) {}
};

enum class WindowStyle {
  Captioned,   // title bar and system menu; client area 800x600
  Borderless,  // no frame at all, the size of its client area
};

// The one main window: its title (GBK, as the game names it), client size, style, placement and
// window procedure. The client area is the 800x600 logical screen whatever the real size shown.
class Window {
 public:
  Window(std::string titleGbk, WNDPROC proc, int clientWidth = 800, int clientHeight = 600);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& title() const { return title_; }
  WNDPROC proc() const { return proc_; }
  int clientWidth() const { return width_; }
  int clientHeight() const { return height_; }
  WindowStyle style() const { return style_; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool visible() const { return visible_; }
  bool destroyed() const { return destroyed_; }

  void setTitle(std::string titleGbk);
  // Restyling a shown window makes it invalid: a WM_PAINT follows.
  void setStyle(WindowStyle s);
  void place(int x, int y);
  void show(bool on);

  // Minimised on the desktop. A window that no backend shows keeps what setMinimized said.
  bool minimized() const;
  void setMinimized(bool on) { minimized_ = on; }

  // Asks the desktop to draw the player's attention to the window (its taskbar entry flashes)
  // until it comes to the front. Every request is counted, shown or not.
  void flashUntilFocused();
  int flashRequests() const { return flashRequests_; }

  void setHost(WindowHost* host) { host_ = host; }
  WindowHost* host() const { return host_; }

  // Calls the window procedure at once (a sent message), never while the window is destroyed.
  LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  // WM_DESTROY goes to the procedure at once; then the window is gone for good.
  void destroy();

 private:
  void changed();

  std::string title_;
  WNDPROC proc_;
  int width_, height_;
  WindowStyle style_ = WindowStyle::Captioned;
  int x_ = 0, y_ = 0;
  bool visible_ = false;
  bool destroyed_ = false;
  bool minimized_ = false;
  int flashRequests_ = 0;
  WindowHost* host_ = nullptr;
};

// True while the program has the input focus (the backend in force says; no backend: always).
bool applicationActive();

// The default handling of the messages the game passes on: WM_PAINT validates the window,
// WM_CLOSE destroys it; everything else does nothing and returns 0.
LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace pf
