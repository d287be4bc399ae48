/*
 * Turns SDL events into the game's Windows-style input messages and window signals. translateEvent
 * switches on the event type: mouse positions go through toLogical, which finds the letterboxed
 * 800x600 frame inside the window with fitFrame and scales back out of it; keys go through
 * virtualKey; typed text is split per code point and converted to GBK. Window and quit events only
 * set flags in WindowSignals and emit no input, leaving the caller to act on them.
 */
#include "platform/sdl/SdlInput.h"

#include <string>

#include "platform/Gbk.h"
#include "platform/Presenter.h"

namespace pf::sdl {
namespace {

// Flag bits for the wParam of mouse messages.
constexpr WPARAM kMkLButton = 0x0001, kMkRButton = 0x0002, kMkShift = 0x0004, kMkControl = 0x0008;

// The buttons come from the mask passed in, but Shift and Ctrl come from SDL's modifier state at
// the time of the call, not from the event.
WPARAM mouseKeys(uint32_t buttons) {
  WPARAM w = 0;
  if (buttons & SDL_BUTTON_LMASK) w |= kMkLButton;
  if (buttons & SDL_BUTTON_RMASK) w |= kMkRButton;
  SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) w |= kMkShift;
  if (mod & KMOD_CTRL) w |= kMkControl;
  return w;
}

// One UTF-8 code point at a time, so that a character without a GBK form is dropped alone.
void appendTextAsChars(const char* utf8, std::vector<InputMessage>& out) {
  std::string_view s(utf8);
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Length from the lead byte: 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives 4; a stray
    // continuation byte or other invalid byte counts as 1 and is converted alone.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut short by the end of the string ends the loop, so its bytes are dropped.
    if (i + n > s.size()) break;
    std::string_view one = s.substr(i, n);
    i += n;
    std::string gbk = utf8ToGbk(one);
    // The character is skipped when conversion yields nothing, or yields a '?' that was not a
    // literal '?' in the input.
    if (gbk.empty() || (gbk.find('?') != std::string::npos && one != "?")) continue;
    for (unsigned char b : gbk) out.push_back({WM_CHAR, b, 1});
  }
}

}  // namespace

FrameRect fitFrame(int areaW, int areaH) {
  // An empty or negative area falls back to the full 800x600 at the origin, which also keeps
  // toLogical from dividing by a zero width or height.
  if (areaW <= 0 || areaH <= 0) return {0, 0, kScreenWidth, kScreenHeight};
  // Compare areaW/areaH with 800/600 in integers.
  int64_t lhs = int64_t(areaW) * kScreenHeight, rhs = int64_t(areaH) * kScreenWidth;
  FrameRect r;
  // Example: 1920x1080 gives lhs 1152000 and rhs 864000, so h = 1080, w = 1440, x = 240, y = 0. An
  // exact 4:3 area also takes this branch and gets no bars.
  if (lhs >= rhs) {  // wider than 4:3: bars left and right
    r.h = areaH;
    r.w = static_cast<int>(int64_t(areaH) * kScreenWidth / kScreenHeight);
  } else {
    r.w = areaW;
    r.h = static_cast<int>(int64_t(areaW) * kScreenHeight / kScreenWidth);
  }
  r.x = (areaW - r.w) / 2;
  r.y = (areaH - r.h) / 2;
  return r;
}

bool toLogical(int wx, int wy, int winW, int winH, int& x, int& y) {
  FrameRect f = fitFrame(winW, winH);
  // Points in the bars are rejected before any scaling.
  if (wx < f.x || wy < f.y || wx >= f.x + f.w || wy >= f.y + f.h) return false;
  // Example: in the 1920x1080 frame above, wx = 960 maps to (960 - 240) * 800 / 1440 = 400.
  x = static_cast<int>(int64_t(wx - f.x) * kScreenWidth / f.w);
  y = static_cast<int>(int64_t(wy - f.y) * kScreenHeight / f.h);
  return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
}

uint32_t virtualKey(SDL_Keycode k) {
  // Each range is offset from its first key, which relies on SDL numbering those keys
  // consecutively.
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
  }
}

void translateEvent(const SDL_Event& e, int winW, int winH, std::vector<InputMessage>& out, WindowSignals& signals) {
  int x, y;
  switch (e.type) {
    case SDL_QUIT:
      signals.close = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: signals.close = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: signals.invalidate = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: signals.focusGained = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: signals.focusLost = true; break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (toLogical(e.motion.x, e.motion.y, winW, winH, x, y))
        out.push_back({WM_MOUSEMOVE, mouseKeys(e.motion.state), makePoint(x, y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      UINT msg;
      // Only the left and right buttons produce messages.
      if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      else if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      else break;  // middle and extra buttons mean nothing to the game
      if (toLogical(e.button.x, e.button.y, winW, winH, x, y))
        out.push_back({msg, mouseKeys(SDL_GetMouseState(nullptr, nullptr)), makePoint(x, y)});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_Keycode k = e.key.keysym.sym;
      uint16_t mod = e.key.keysym.mod;
      // Every Alt-modified key is withheld from the game, both down and up.
      if (mod & KMOD_ALT) {
        // Alt combinations are the system's; Alt+F4 closes the window.
        if (e.type == SDL_KEYDOWN && k == SDLK_F4 && !e.key.repeat) signals.close = true;
        break;
      }
      // F10 never reaches the game, whether pressed or released.
      if (k == SDLK_F10) break;  // a system key as well
      uint32_t vk = virtualKey(k);
      if (!vk) break;
      LPARAM l = 1;  // repeat count
      // Ctrl is carried in lParam next to the repeat count of 1.
      if (mod & KMOD_CTRL) l |= kKeyCtrlDown;
      // Held keys repeat as further key-downs.
      out.push_back({e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk, l});
      break;
    }
    case SDL_TEXTINPUT:
      appendTextAsChars(e.text.text, out);
      break;
    default:
      break;
  }
}

}  // namespace pf::sdl
