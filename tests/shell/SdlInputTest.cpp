/*
 * Tests how SDL events become the game's window messages and signals, and how the 800x600 logical
 * screen is fitted into a window. The helpers build zeroed SDL_Event values with only the fields
 * that translateEvent reads. run() feeds one such event through translateEvent for a given window
 * size and returns the messages it produced. Window-level effects such as close, repaint and focus
 * go to a WindowSignals object, not to the message list.
 */
#include "platform/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <cstring>

using pf::sdl::InputMessage;
using pf::sdl::WindowSignals;

namespace {

// A test that passes no signals object gets a scratch one, so it can check messages alone. A test
// that passes its own object keeps it across calls, and flags set by earlier calls stay set. The
// default 800x600 window maps one to one.
std::vector<InputMessage> run(const SDL_Event& e, int winW = 800, int winH = 600, WindowSignals* sig = nullptr) {
  std::vector<InputMessage> out;
  WindowSignals s;
  pf::sdl::translateEvent(e, winW, winH, out, sig ? *sig : s);
  return out;
}

// Motion and button events keep their coordinates in different union members, so the event type
// decides which member is filled.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most size-1 bytes; the zeroed event supplies the terminating zero.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event windowEvent(Uint8 ev) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = ev;
  return e;
}

}  // namespace

// Traced cases: 1920x1080 scales by 1080/600 = 1.8, giving a width of 1440 at x = (1920-1440)/2 =
// 240. 1280x1024 scales by 1280/800 = 1.6, giving a height of 960 at y = (1024-960)/2 = 32. A 0x0
// size falls back to the unscaled frame at the origin.
TEST(SdlInput, FrameIsScaledToFitAndCentred) {
  struct Case {
    int w, h;
    pf::sdl::FrameRect r;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},       // a window: one to one
      {1920, 1080, {240, 0, 1440, 1080}},  // wide desktop: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall desktop: bars above and below
      {1600, 1200, {0, 0, 1600, 1200}},
      {0, 0, {0, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    pf::sdl::FrameRect r = pf::sdl::fitFrame(c.w, c.h);
    EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}), (std::array{c.r.x, c.r.y, c.r.w, c.r.h})) << c.w << "x" << c.h;
  }
}

// Window points are shifted by the frame offset, divided by the scale and truncated. For example,
// (1679,1079) in 1920x1080 gives (1679-240)/1.8 = 799.4, which becomes 799. Points outside the
// frame yield no message at all.
TEST(SdlInput, MouseArrivesInTheLogicalScreenWhateverTheWindowSize) {
  struct Case {
    int wx, wy, winW, winH;
    bool inside;
    int x, y;
  } cases[] = {
      {0, 0, 800, 600, true, 0, 0},
      {799, 599, 800, 600, true, 799, 599},
      {800, 10, 800, 600, false, 0, 0},
      {-1, 10, 800, 600, false, 0, 0},
      {240, 0, 1920, 1080, true, 0, 0},        // the frame's top-left on a wide desktop
      {1679, 1079, 1920, 1080, true, 799, 599},  // its bottom-right
      {960, 540, 1920, 1080, true, 400, 300},
      {239, 500, 1920, 1080, false, 0, 0},     // in the left bar
      {1680, 500, 1920, 1080, false, 0, 0},    // in the right bar
      {640, 31, 1280, 1024, false, 0, 0},      // in the top bar
      {640, 32, 1280, 1024, true, 400, 0},
  };
  for (const Case& c : cases) {
    auto out = run(mouse(SDL_MOUSEMOTION, c.wx, c.wy), c.winW, c.winH);
    ASSERT_EQ(out.size(), c.inside ? 1u : 0u) << c.wx << "," << c.wy << " in " << c.winW << "x" << c.winH;
    if (c.inside) {
      EXPECT_EQ(out[0].msg, pf::WM_MOUSEMOVE);
      EXPECT_EQ(pf::pointX(out[0].lParam), c.x);
      EXPECT_EQ(pf::pointY(out[0].lParam), c.y);
    }
  }
}

// Only left and right buttons are translated; the middle button and the wheel yield nothing.
TEST(SdlInput, LeftAndRightButtonsOnlyOthersIgnored) {
  EXPECT_EQ(run(mouse(SDL_MOUSEBUTTONDOWN, 10, 20)).at(0).msg, pf::WM_LBUTTONDOWN);
  EXPECT_EQ(run(mouse(SDL_MOUSEBUTTONUP, 10, 20)).at(0).msg, pf::WM_LBUTTONUP);
  EXPECT_EQ(run(mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)).at(0).msg, pf::WM_RBUTTONDOWN);
  EXPECT_EQ(run(mouse(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT)).at(0).msg, pf::WM_RBUTTONUP);
  EXPECT_EQ(pf::pointX(run(mouse(SDL_MOUSEBUTTONDOWN, 10, 20)).at(0).lParam), 10);
  EXPECT_EQ(pf::pointY(run(mouse(SDL_MOUSEBUTTONDOWN, 10, 20)).at(0).lParam), 20);
  EXPECT_TRUE(run(mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_MIDDLE)).empty());
  // A release outside the frame is dropped like any outside point, so a button pressed inside may
  // never see its release.
  EXPECT_TRUE(run(mouse(SDL_MOUSEBUTTONUP, 900, 20)).empty()) << "a release outside never arrives";
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  EXPECT_TRUE(run(wheel).empty());
}

// Letters map to uppercase ASCII and digits to ASCII. Keypad enter shares VK_RETURN, and left and
// right modifier keys collapse to one code each.
TEST(SdlInput, KeysBecomeVirtualKeyCodes) {
  struct Case {
    SDL_Keycode k;
    uint32_t vk;
  } cases[] = {{SDLK_F2, pf::VK_F2},         {SDLK_SPACE, pf::VK_SPACE},   {SDLK_RETURN, pf::VK_RETURN},
               {SDLK_KP_ENTER, pf::VK_RETURN}, {SDLK_ESCAPE, pf::VK_ESCAPE}, {SDLK_a, 'A'},
               {SDLK_z, 'Z'},                {SDLK_0, '0'},                {SDLK_9, '9'},
               {SDLK_F1, pf::VK_F1},         {SDLK_F12, pf::VK_F12},       {SDLK_BACKSPACE, pf::VK_BACK},
               {SDLK_TAB, pf::VK_TAB},       {SDLK_LEFT, pf::VK_LEFT},     {SDLK_DOWN, pf::VK_DOWN},
               {SDLK_LSHIFT, pf::VK_SHIFT},  {SDLK_RCTRL, pf::VK_CONTROL}, {SDLK_DELETE, pf::VK_DELETE}};
  for (const Case& c : cases) {
    auto down = run(key(SDL_KEYDOWN, c.k));
    auto up = run(key(SDL_KEYUP, c.k));
    ASSERT_EQ(down.size(), 1u) << c.k;
    // Both key-down and key-up carry an lParam of 1 when no modifier is held.
    EXPECT_EQ(down[0], (InputMessage{pf::WM_KEYDOWN, c.vk, 1}));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0], (InputMessage{pf::WM_KEYUP, c.vk, 1}));
  }
  EXPECT_EQ(run(key(SDL_KEYDOWN, SDLK_a, 0, 1)).size(), 1u) << "auto-repeat is another key-down";
  // A held Ctrl sets the kKeyCtrlDown bit in lParam.
  EXPECT_EQ(run(key(SDL_KEYDOWN, SDLK_j, KMOD_LCTRL)).at(0).lParam & pf::kKeyCtrlDown, pf::kKeyCtrlDown);
}

// All three calls share s, so the check after the first two proves that neither F10 nor Alt+letter
// set close. Alt+F4, even with right Alt, sets close and still sends no message.
TEST(SdlInput, SystemKeysAreNotForwardedAndAltF4Closes) {
  WindowSignals s;
  EXPECT_TRUE(run(key(SDL_KEYDOWN, SDLK_F10), 800, 600, &s).empty());
  EXPECT_TRUE(run(key(SDL_KEYDOWN, SDLK_x, KMOD_LALT), 800, 600, &s).empty());
  EXPECT_FALSE(s.close);
  EXPECT_TRUE(run(key(SDL_KEYDOWN, SDLK_F4, KMOD_RALT), 800, 600, &s).empty());
  EXPECT_TRUE(s.close);
}

// UTF-8 text is converted to GBK and each byte arrives as its own WM_CHAR. A two-byte character
// therefore yields two messages.
TEST(SdlInput, TypedTextBecomesGbkBytesOneCharEach) {
  auto bytes = [](const std::vector<InputMessage>& v) {
    std::string s;
    for (auto& m : v) {
      EXPECT_EQ(m.msg, pf::WM_CHAR);
      s += static_cast<char>(m.wParam);
    }
    return s;
  };
  EXPECT_EQ(bytes(run(text("a"))), "a");
  EXPECT_EQ(bytes(run(text("?"))), "?");
  EXPECT_EQ(bytes(run(text("\xE7\x8E\xA9\xE5\xAE\xB6"))), "\xCD\xE6\xBC\xD2") << "玩家, lead byte first";
  EXPECT_EQ(bytes(run(text("x\xF0\x9F\x98\x80y"))), "xy") << "a character GBK cannot hold is dropped alone";
  auto chars = run(text("\xE7\x8E\xA9"));
  ASSERT_EQ(chars.size(), 2u);
  // The byte is zero-extended into wParam, not sign-extended from char.
  EXPECT_EQ(chars[0].wParam, 0xCDu);  // bytes arrive unsigned
}

// No window event produces a message; each one only sets signal flags. Exposed, shown, restored
// and size-changed all ask for a repaint, and a move sets nothing.
TEST(SdlInput, WindowEventsBecomeSignals) {
  struct Case {
    Uint8 ev;
    bool close, invalidate, gained, lost;
  } cases[] = {
      {SDL_WINDOWEVENT_CLOSE, true, false, false, false},    {SDL_WINDOWEVENT_EXPOSED, false, true, false, false},
      {SDL_WINDOWEVENT_SHOWN, false, true, false, false},    {SDL_WINDOWEVENT_RESTORED, false, true, false, false},
      {SDL_WINDOWEVENT_SIZE_CHANGED, false, true, false, false},
      {SDL_WINDOWEVENT_FOCUS_GAINED, false, false, true, false},
      {SDL_WINDOWEVENT_FOCUS_LOST, false, false, false, true}, {SDL_WINDOWEVENT_MOVED, false, false, false, false},
  };
  for (const Case& c : cases) {
    WindowSignals s;
    EXPECT_TRUE(run(windowEvent(c.ev), 800, 600, &s).empty());
    EXPECT_EQ((std::array{s.close, s.invalidate, s.focusGained, s.focusLost}),
              (std::array{c.close, c.invalidate, c.gained, c.lost}))
        << int(c.ev);
  }
  // SDL_QUIT sets the same close flag as the window's close event.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  WindowSignals s;
  run(quit, 800, 600, &s);
  EXPECT_TRUE(s.close);
}
