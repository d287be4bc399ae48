#include "platform/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>

#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/Surface.h"

namespace pf::sdl {

namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
// The few Xlib calls the backend makes itself, taken from the library SDL itself loaded.
struct XCalls {
  using GetGeometry = int (*)(::Display*, ::Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
  using MoveWindow = int (*)(::Display*, ::Window, int, int);
  using MoveResizeWindow = int (*)(::Display*, ::Window, int, int, unsigned, unsigned);
  using RaiseWindow = int (*)(::Display*, ::Window);
  using Sync = int (*)(::Display*, int);
  using Flush = int (*)(::Display*);
  using InternAtom = ::Atom (*)(::Display*, const char*, int);
  using GetSelectionOwner = ::Window (*)(::Display*, ::Atom);
  using GetWindowProperty = int (*)(::Display*, ::Window, ::Atom, long, long, int, ::Atom, ::Atom*,
                                    int*, unsigned long*, unsigned long*, unsigned char**);
  using AllocSizeHints = XSizeHints* (*)();
  using GetWMNormalHints = int (*)(::Display*, ::Window, XSizeHints*, long*);
  using SetWMNormalHints = void (*)(::Display*, ::Window, XSizeHints*);
  using Free = int (*)(void*);
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  GetGeometry getGeometry = nullptr;
  MoveWindow moveWindow = nullptr;
  MoveResizeWindow moveResizeWindow = nullptr;
  RaiseWindow raiseWindow = nullptr;
  Sync sync = nullptr;
  Flush flush = nullptr;
  InternAtom internAtom = nullptr;
  GetSelectionOwner getSelectionOwner = nullptr;
  GetWindowProperty getWindowProperty = nullptr;
  AllocSizeHints allocSizeHints = nullptr;
  GetWMNormalHints getWMNormalHints = nullptr;
  SetWMNormalHints setWMNormalHints = nullptr;
  Free free = nullptr;
  SetErrorHandler setErrorHandler = nullptr;
  bool complete = false;
};

// libX11, opened once and looked up once: first for the error filter, before SDL's video starts,
// then for the calls on the game's window. Kept for the run once SDL is on X (SDL holds it anyway);
// let go when SDL started on another driver.
namespace xlib {
void* handle = nullptr;
XCalls calls;

// True when the library is open; calls.complete says whether it has every call.
bool open() {
  if (handle) return true;
  handle = SDL_LoadObject("libX11.so.6");
  if (!handle) return false;
  XCalls& c = calls;
  auto load = [](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(handle, name));
    return fn != nullptr;
  };
  // The error filter's call first: it is all the filter needs.
  c.complete =
      load(c.setErrorHandler, "XSetErrorHandler") && load(c.getGeometry, "XGetGeometry") &&
      load(c.moveWindow, "XMoveWindow") && load(c.moveResizeWindow, "XMoveResizeWindow") &&
      load(c.raiseWindow, "XRaiseWindow") && load(c.sync, "XSync") && load(c.flush, "XFlush") &&
      load(c.internAtom, "XInternAtom") && load(c.getSelectionOwner, "XGetSelectionOwner") &&
      load(c.getWindowProperty, "XGetWindowProperty") &&
      load(c.allocSizeHints, "XAllocSizeHints") && load(c.getWMNormalHints, "XGetWMNormalHints") &&
      load(c.setWMNormalHints, "XSetWMNormalHints") && load(c.free, "XFree");
  return true;
}

void close() {
  if (handle) SDL_UnloadObject(handle);
  handle = nullptr;
  calls = XCalls{};
}
}  // namespace xlib

// The calls, or null unless SDL runs on X and the library has every one of them. Nothing is
// loaded on another video driver.
const XCalls* xCalls() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
  return xlib::open() && xlib::calls.complete ? &xlib::calls : nullptr;
}

// The Xlib calls and the window's X handles; null for no window or another video system.
const XCalls* x11Window(SDL_Window* window, SDL_SysWMinfo& info) {
  if (!window) return nullptr;
  const XCalls* x11 = xCalls();
  SDL_VERSION(&info.version);
  if (!x11 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return x11;
}

// The window that a property of another window names, or None.
::Window windowProperty(const XCalls& x11, ::Display* d, ::Window w, ::Atom property) {
  ::Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (x11.getWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                            &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) x11.free(data);
  return named;
}

int ignoreXError(::Display*, XErrorEvent*) { return 0; }

// SDL wakes its own wait by sending the game's window an event over a second X connection, also
// while it dispatches the very key or click that quits. Two connections keep no order between
// them: a busy server can take that event after the window was destroyed over the first, and the
// BadWindow it answers reaches Xlib's default handler, which ends the program with 1, when SDL
// closes the second connection at exit. That one error is dropped; every other goes on to the
// handler that was there before. It is put in place before SDL starts on X, so that SDL's own
// handler passes errors on to it, and SDL gives it back when it closes its connections.
namespace wakeup {
constexpr unsigned char kSendEventRequest = 25;  // X_SendEvent
constexpr int kWindows = 8;
// The game's last X windows: a ring, each new one in place of the oldest.
std::atomic<unsigned long> windows[kWindows];
std::atomic<int> made{0};
XErrorHandler previous = nullptr;
bool installed = false;

bool madeHere(unsigned long id) {
  if (id == None) return false;
  for (const auto& w : windows)
    if (w.load() == id) return true;
  return false;
}

int filter(::Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow && e->request_code == kSendEventRequest && madeHere(e->resourceid))
    return 0;
  return previous ? previous(d, e) : 0;
}

// Whether SDL may start on X: there is a display to connect to, and no video driver is named
// (X is tried first) or X is among those named.
bool mayStartOnX() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return !named || !*named || std::strstr(named, "x11");
}

// Before SDL's video starts. Kept for the whole run once SDL is on X: the error can come as late
// as SDL's own exit.
void install() {
  if (installed || !mayStartOnX()) return;
  if (!xlib::open() || !xlib::calls.setErrorHandler) {
    xlib::close();
    return;
  }
  previous = xlib::calls.setErrorHandler(filter);
  installed = true;
}

// After SDL's video started: nothing of X stays on another driver.
void keepOnlyOnX() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!installed || (driver && std::strcmp(driver, "x11") == 0)) return;
  xlib::calls.setErrorHandler(previous);
  xlib::close();
  installed = false;
  previous = nullptr;
}

void noteWindow(unsigned long id) { windows[made.fetch_add(1) % kWindows].store(id); }
}  // namespace wakeup

// Whether a window manager runs on the screen of the root window: one owns the screen's WM_S<n>
// selection, or the root names a check window that still names itself (a window manager that
// died leaves the root's property behind).
bool windowManagerRuns(const XCalls& x11, ::Display* d, ::Window root) {
  for (int screen = 0; screen < ScreenCount(d); ++screen) {
    if (RootWindow(d, screen) != root) continue;
    const std::string selection = "WM_S" + std::to_string(screen);
    if (x11.getSelectionOwner(d, x11.internAtom(d, selection.c_str(), False)) != None) return true;
  }
  const ::Atom check = x11.internAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const ::Window child = windowProperty(x11, d, root, check);
  if (child == None) return false;
  // The check window may be gone: reading it then raises an error, which must not end the game.
  x11.sync(d, False);
  XErrorHandler previous = x11.setErrorHandler(ignoreXError);
  const ::Window self = windowProperty(x11, d, child, check);
  x11.sync(d, False);
  x11.setErrorHandler(previous);
  return self == child;
}
#endif

// The window's size as the X server has it. False on another video system, or when the server
// cannot say.
bool realWindowSize(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  const XCalls* x11 = x11Window(window, info);
  if (!x11) return false;
  ::Window root;
  int x, y;
  unsigned uw, uh, border, depth;
  if (!x11->getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &uw, &uh,
                        &border, &depth))
    return false;
  w = static_cast<int>(uw);
  h = static_cast<int>(uh);
  return w > 0 && h > 0;
#else
  (void)window, (void)w, (void)h;
  return false;
#endif
}

// Full screen is only a request to the window manager, which answers when it gets to it. With
// none on the desktop nobody answers and the window keeps its size: then it covers its screen
// itself, on top, as a window manager would have placed it. A managed window is left to its
// manager.
void coverScreenUnmanaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  const XCalls* x11 = x11Window(window, info);
  if (!x11) return;
  ::Display* d = info.info.x11.display;
  const ::Window xw = info.info.x11.window;
  ::Window root;
  int x, y;
  unsigned w, h, border, depth;
  if (!x11->getGeometry(d, xw, &root, &x, &y, &w, &h, &border, &depth) ||
      windowManagerRuns(*x11, d, root))
    return;
  SDL_Rect screen;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) != 0) return;
  if (static_cast<int>(w) >= screen.w && static_cast<int>(h) >= screen.h) return;
  x11->moveResizeWindow(d, xw, screen.x, screen.y, static_cast<unsigned>(screen.w),
                        static_cast<unsigned>(screen.h));
  x11->raiseWindow(d, xw);
  x11->sync(d, False);
#else
  (void)window;
#endif
}

// The game places its window by its client area. A window manager takes the position asked for as
// the frame's, and SDL takes off the frame's left and top as it last heard of them: none before the
// window is first framed, the old ones right after its border comes or goes, so the client area
// landed a title bar off. With static gravity the position is the client area's, whatever frame
// the manager gives it.
void placeByClientArea(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  const XCalls* x11 = x11Window(window, info);
  if (!x11) return;
  XSizeHints* hints = x11->allocSizeHints();
  if (!hints) return;
  // SDL's own hints (the fixed size) stay; the gravity goes with them.
  long supplied = 0;
  x11->getWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied);
  hints->flags |= PWinGravity;
  hints->win_gravity = StaticGravity;
  x11->setWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
  x11->free(hints);
#else
  (void)window;
#endif
}

// Moves the client area's origin to x, y; false where the window is not on X.
bool moveClientArea(SDL_Window* window, int x, int y) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  const XCalls* x11 = x11Window(window, info);
  if (!x11) return false;
  x11->moveWindow(info.info.x11.display, info.info.x11.window, x, y);
  x11->flush(info.info.x11.display);
  return true;
#else
  (void)window, (void)x, (void)y;
  return false;
#endif
}

// A GL driver that draws with the processor (a machine without a graphics driver, a virtual X
// server) has no real vsync and spends a millisecond or two of CPU on every present, however
// small the change: SDL's own software renderer shows the same pixels for a fraction of that.
bool rasterizesOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const char* s = reinterpret_cast<const char*>(name);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(s, soft)) return true;
  return false;
}
}  // namespace

// The display set-up reaches full screen and the desktop's size through this backend.
SdlBackend::SdlBackend() { setDisplayHost(this); }

SdlBackend::~SdlBackend() {
  if (displayHost() == this) setDisplayHost(nullptr);
  closeWindow();
  if (cursor_) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor_));
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::start(std::string* error) {
  if (started_) return true;
  // The game sees no mouse outside its client area and no capture: a release outside never
  // arrives. A click that activates the window still counts.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A game that waits on the player is no reason to keep the screen saver away, and a window
  // on the desktop stays under the compositor like any other.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
#if defined(SDL_VIDEO_DRIVER_X11)
  wakeup::install();
#endif
  const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  wakeup::keepOnlyOnX();
#endif
  if (!up) {
    if (error) *error = SDL_GetError();
    return false;
  }
  started_ = true;
  SDL_StartTextInput();  // typed text arrives as WM_CHAR for the whole run
  return true;
}

bool SdlBackend::attach(Window& w, std::string* error) {
  if (!started_ && !start(error)) return false;
  closeWindow();
  game_ = &w;
  title_ = gbkToUtf8(w.title());
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w.clientWidth(),
                             w.clientHeight(), SDL_WINDOW_HIDDEN);
  if (!window_) {
    if (error) *error = SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ && rasterizesOnCpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    // Straight into the window's shared-memory image: only the frame's pixels are converted,
    // and the X server copies them out.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_) {
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    vsync_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
    bottomUp_ = known && info.name && std::strncmp(info.name, "opengl", 6) == 0;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
  }
  if (!renderer_ || !texture_) {
    if (error) *error = SDL_GetError();
    closeWindow();
    return false;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  // The X window as the renderer left it: a GL renderer makes the window anew.
  SDL_SysWMinfo info;
  if (wakeup::installed && x11Window(window_, info)) wakeup::noteWindow(info.info.x11.window);
#endif
  placeByClientArea(window_);
  if (cursor_) SDL_SetCursor(static_cast<SDL_Cursor*>(cursor_));
  w.setHost(this);
  windowChanged(w);
  updateDrawableSize();
  return true;
}

void SdlBackend::closeWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (game_ && game_->host() == this) game_->setHost(nullptr);
  game_ = nullptr;
}

void SdlBackend::screenSize(int& w, int& h) const {
  w = kScreenWidth;
  h = kScreenHeight;
  if (fullScreen_ || !started_) return;
  SDL_DisplayMode mode;
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
    w = mode.w;
    h = mode.h;
  }
}

void SdlBackend::applyWindowedPlacement() {
  if (!window_ || !game_) return;
  SDL_SetWindowBordered(window_, game_->style() == WindowStyle::Captioned ? SDL_TRUE : SDL_FALSE);
  // SDL's resize moves the window too, by the frame as it last heard of it: only a real change
  // of size goes to SDL.
  int w, h;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != game_->clientWidth() || h != game_->clientHeight())
    SDL_SetWindowSize(window_, game_->clientWidth(), game_->clientHeight());
  if (!moveClientArea(window_, game_->x(), game_->y()))
    SDL_SetWindowPosition(window_, game_->x(), game_->y());
  updateDrawableSize();
}

void SdlBackend::updateDrawableSize() {
  int outW = kScreenWidth, outH = kScreenHeight;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  drawW_ = outW;
  drawH_ = outH;
  drawTop_ = 0;
  // What SDL believes can be more than the window has: full screen that nobody granted leaves the
  // window at its size (when it could not cover the screen either), and only part of the output
  // shows.
  int w, h;
  if (realWindowSize(window_, w, h)) {
    drawW_ = std::min(outW, w);
    drawH_ = std::min(outH, h);
    // GL counts rows from the bottom of the output it believes in: the rows shown are the last.
    if (bottomUp_) drawTop_ = outH - drawH_;
  }
}

SDL_Rect SdlBackend::frameDestination() const {
  FrameRect f = fitFrame(drawW_, drawH_);
  return SDL_Rect{f.x, drawTop_ + f.y, f.w, f.h};
}

bool SdlBackend::setFullScreen(bool on) {
  if (!window_) return false;
  if (on == fullScreen_) return true;
  refusal_.clear();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    refusal_ = SDL_GetError();
    return false;
  }
  if (on) {
    fullScreen_ = true;
    coverScreenUnmanaged(window_);
    updateDrawableSize();
  } else {
    fullScreen_ = false;
    applyWindowedPlacement();
  }
  return true;
}

void SdlBackend::windowChanged(Window& w) {
  if (&w != game_ || !window_) return;
  std::string title = gbkToUtf8(w.title());
  if (title != title_) {
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
  }
  if (!fullScreen_) applyWindowedPlacement();
  bool shown = !(SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN);
  if (w.visible() && !shown) SDL_ShowWindow(window_);
  if (!w.visible() && shown) SDL_HideWindow(window_);
}

void SdlBackend::windowDestroyed(Window& w) {
  if (&w == game_) closeWindow();
}

void SdlBackend::setIcon(const uint8_t* bmp, size_t size) {
  if (!window_ || !bmp || size == 0) return;
  SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp, static_cast<int>(size)), 1);
  if (!s) return;
  SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 255, 0, 255));
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
}

void SdlBackend::setCursor(const CursorImage& c) {
  if (c.argb.empty()) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(c.argb.data()), c.width, c.height, 32,
                                                      c.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_Cursor* cur = SDL_CreateColorCursor(s, c.hotX, c.hotY);
  SDL_FreeSurface(s);
  if (!cur) return;
  if (cursor_) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor_));
  cursor_ = cur;
  SDL_SetCursor(cur);
}

void SdlBackend::pumpEvents(std::vector<InputMessage>& input, WindowSignals& signals) {
  if (!started_) return;
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_WINDOWEVENT)) updateDrawableSize();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    translateEvent(e, drawW_, drawH_, input, signals);
  if (signals.focusGained) focused_ = true;
  if (signals.focusLost) focused_ = false;
}

void SdlBackend::pump(MessageQueue& q) {
  std::vector<InputMessage> input;
  WindowSignals signals;
  pumpEvents(input, signals);
  HWND hwnd = game_;
  if (!hwnd || hwnd->destroyed()) return;
  for (const InputMessage& m : input) {
    switch (m.msg) {
      case WM_CHAR: q.pushChar(hwnd, static_cast<uint8_t>(m.wParam)); break;
      case WM_KEYDOWN:
      case WM_KEYUP: q.pushKey(hwnd, m.msg, static_cast<uint32_t>(m.wParam), (m.lParam & kKeyCtrlDown) != 0); break;
      default: q.pushMouse(hwnd, m.msg, pointX(m.lParam), pointY(m.lParam)); break;
    }
  }
  if (signals.invalidate && frames_ == 0 && renderer_) {
    // Until the game shows its first frame the window is black, not whatever was under it.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
  if (signals.invalidate || signals.focusGained) {
    exposed_ = true;  // the next present shows the whole frame again, changed or not
    q.invalidate(hwnd);
  }
  if (signals.close) q.post(hwnd, WM_CLOSE);
}

void SdlBackend::wait(MessageQueue&, uint32_t timeoutMs) {
  if (!started_) return;
  if (timeoutMs == kWaitForever) SDL_WaitEvent(nullptr);
  else SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs));
}

void SdlBackend::flashWindow(Window& w) {
  if (&w == game_ && window_) SDL_FlashWindow(window_, SDL_FLASH_UNTIL_FOCUSED);
}

bool SdlBackend::minimized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED); }

// Whether the window's drawing buffer still holds the frame presented last: the pixel that last
// changed reads back as it was shown. Drivers that hand out another buffer after each present fail
// this, and from then on every frame is drawn whole.
bool SdlBackend::backBufferHoldsLast() {
  if (!probeValid_ || partialOff_) return false;
  SDL_Rect at{lastDst_.x + probeX_, lastDst_.y + probeY_, 1, 1};
  Uint32 v = 0;
  if (SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_RGB888, &v, 4) != 0 ||
      rgbTo565(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)) != probeValue_) {
    partialOff_ = true;
    return false;
  }
  return true;
}

// Keeps a copy of what the texture holds and picks, inside the change, a pixel whose value changed
// with it: after this present, a buffer that kept the frame shows the new value there.
void SdlBackend::noteChange(const uint16_t* pixels, int pitch, const FrameChange& c) {
  if (shown_.empty()) shown_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  probeValid_ = false;
  for (int y = c.y; y < c.y + c.h; ++y) {
    const uint16_t* from = pixels + static_cast<size_t>(y) * pitch + c.x;
    uint16_t* to = &shown_[static_cast<size_t>(y) * kScreenWidth + c.x];
    if (!probeValid_ && std::memcmp(from, to, static_cast<size_t>(c.w) * 2) != 0) {
      int x = 0;
      while (from[x] == to[x]) ++x;
      probeValid_ = true;
      probeX_ = c.x + x;
      probeY_ = y;
      probeValue_ = from[x];
    }
    std::memcpy(to, from, static_cast<size_t>(c.w) * 2);
  }
}

void SdlBackend::present(const uint16_t* pixels, int pitch, const FrameChange& changed) {
  if (!renderer_ || !texture_) return;
  // An unchanged frame costs nothing unless the window lost what it showed.
  if (changed.empty() && !exposed_) return;
  if (!changed.empty() && !pixels) return;
  SDL_Rect dst = frameDestination();
  // Unscaled, nearest gives the very pixels that filtering would, for much less work.
  const bool unscaled = dst.w == kScreenWidth && dst.h == kScreenHeight;
  if (unscaled != unscaled_) {
    unscaled_ = unscaled;
    SDL_SetTextureScaleMode(texture_, unscaled ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  // Only the changed rectangle is drawn again while the window's buffer still holds the rest.
  const bool sameDst = dst.x == lastDst_.x && dst.y == lastDst_.y && dst.w == lastDst_.w && dst.h == lastDst_.h;
  const bool partial = !changed.empty() && !exposed_ && unscaled && sameDst && backBufferHoldsLast();
  exposed_ = false;
  if (changed.empty()) {
    probeValid_ = false;
  } else {
    SDL_Rect r{changed.x, changed.y, changed.w, changed.h};
    SDL_UpdateTexture(texture_, &r, pixels + static_cast<size_t>(changed.y) * pitch + changed.x, pitch * 2);
    noteChange(pixels, pitch, changed);
  }
  if (partial) {
    SDL_Rect clip{dst.x + changed.x, dst.y + changed.y, changed.w, changed.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  lastDst_ = FrameRect{dst.x, dst.y, dst.w, dst.h};
  SDL_RenderPresent(renderer_);
  if (frames_++ == 0) noteFirstFrame();
  if (!vsync_ && frameFloorMs_) {
    // Without vsync a flight of thirty frames would be over before it is seen.
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t frame = freq * frameFloorMs_ / 1000;
    uint64_t now = SDL_GetPerformanceCounter();
    if (lastPresent_ && now - lastPresent_ < frame) {
      SDL_Delay(static_cast<uint32_t>((frame - (now - lastPresent_)) * 1000 / freq));
      now = SDL_GetPerformanceCounter();
    }
    lastPresent_ = now;
  }
  // Keep the window manager answered during long animations; events only queue up.
  SDL_PumpEvents();
}

// For measuring start-up from outside, and for tests that look at the first frame: with
// MJ_FIRST_FRAME_LOG set, the wall clock and the process's CPU time at the first frame shown are
// written to that file. The game itself never reads it.
void SdlBackend::noteFirstFrame() {
  const char* path = std::getenv("MJ_FIRST_FRAME_LOG");
  if (!path || !*path) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  if (std::FILE* f = std::fopen(path, "w")) {
    const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    std::fprintf(f, "%lld.%09ld %.6f\n", static_cast<long long>(now.tv_sec), now.tv_nsec, cpu);
    std::fclose(f);
  }
}

namespace {
int sdlMessageBox(const MessageBoxCall& call) {
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if ((call.flags & 0xF0) == kMbIconError) flags = SDL_MESSAGEBOX_ERROR;
  else if ((call.flags & 0xF0) == kMbIconWarning) flags = SDL_MESSAGEBOX_WARNING;
  std::string caption = gbkToUtf8(call.caption), text = gbkToUtf8(call.text);
  if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) != 0)
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return kIdOk;
}
}  // namespace

void installMessageBoxes() { setMessageBoxHandler(sdlMessageBox); }

}  // namespace pf::sdl
