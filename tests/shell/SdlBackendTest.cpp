/*
 * Runs SdlBackend on SDL's dummy video driver. The fixture builds a window whose procedure records
 * every dispatch. It then starts the backend, attaches and shows the window, and makes the backend
 * the message queue's event source, so peek pulls SDL events in. Tests present 800x600 RGB565
 * frames and read the renderer back. They cover partial updates, full screen with letterboxing and
 * mouse mapping, and how SDL events become game messages.
 */
#include "platform/Surface.h"
#include "platform/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

// SDL's dummy video driver: real windows, renderers and events, nothing on a screen.
namespace {

std::vector<pf::Msg> g_dispatched;
// Records each dispatched message before the default handling. A test can then prove that nothing
// reached the procedure.
pf::LRESULT recordingProc(pf::HWND h, pf::UINT m, pf::WPARAM w, pf::LPARAM l) {
  g_dispatched.push_back({h, m, w, l, 0});
  return pf::defWindowProc(h, m, w, l);
}

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must be set before start, because SDL picks its driver when video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The queue is shared by every test, so messages left by one test are cleared before the next.
    pf::messageQueue().clear();
    g_dispatched.clear();
    std::string error;
    window = std::make_unique<pf::Window>("\xBF\xFC", recordingProc);  // GBK title
    window->place(0, 0);
    ASSERT_TRUE(backend.start(&error)) << error;
    ASSERT_TRUE(backend.attach(*window, &error)) << error;
    window->show(true);
    pf::messageQueue().setEventSource(&backend);
  }
  void TearDown() override {
    // The backend is a member that dies after TearDown, so the queue must stop pointing at it
    // first.
    pf::messageQueue().setEventSource(nullptr);
    pf::messageQueue().clear();
  }

  // The pixels on the window after the last present, read back from the renderer as RGB888.
  std::vector<uint32_t> readBack(int& w, int& h) {
    SDL_Renderer* r = SDL_GetRenderer(backend.sdlWindow());
    SDL_GetRendererOutputSize(r, &w, &h);
    std::vector<uint32_t> px(size_t(w) * h);
    // The pitch is w * 4 because each RGB888 pixel takes 32 bits.
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), w * 4), 0) << SDL_GetError();
    return px;
  }

  std::vector<pf::Msg> drain() {
    std::vector<pf::Msg> out;
    pf::Msg m;
    // The loop ends only when peek finds nothing, so each call takes the message off the queue.
    while (pf::messageQueue().peek(m, true)) {
      if (m.message == pf::WM_PAINT) pf::messageQueue().validate(m.hwnd);  // as the default handling would
      out.push_back(m);
    }
    return out;
  }

  pf::sdl::SdlBackend backend;
  std::unique_ptr<pf::Window> window;
};

// Colours read back from an RGB565 frame come within a few steps of the pure ones.
bool near(uint32_t got, uint32_t want) {
  // RGB565 keeps 5 or 6 bits per channel, so a channel read back may be off by a few steps. A red
  // of 0xF800 may read as 248, for example, not 255. A gap of up to 8 passes.
  for (int shift : {0, 8, 16}) {
    int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
    if (g - w > 8 || w - g > 8) return false;
  }
  return true;
}

// Left half red, right half blue, one green pixel at the top-left corner.
std::vector<uint16_t> testFrame() {
  std::vector<uint16_t> f(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) f[y * 800 + x] = x < 400 ? 0xF800 : 0x001F;
  f[0] = 0x07E0;
  return f;
}

}  // namespace

TEST_F(SdlBackendTest, PresentShowsTheFrameAtOnceAndDispatchesNothing) {
  EXPECT_EQ(SDL_GetWindowTitle(backend.sdlWindow()), std::string("\xE5\xA5\x8E")) << "the title reaches SDL as UTF-8";
  // A message is posted before presenting, to show that present does not pump the queue.
  pf::postMessage(window.get(), pf::WM_USER);
  std::vector<uint16_t> frame = testFrame();
  for (int i = 0; i < 3; ++i) backend.present(frame.data(), 800, pf::FrameChange{});
  EXPECT_EQ(backend.framesPresented(), 3u);
  EXPECT_TRUE(g_dispatched.empty()) << "a present never reaches the window procedure";

  int w, h;
  std::vector<uint32_t> px = readBack(w, h);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  EXPECT_TRUE(near(px[0], 0x00FF00)) << std::hex << px[0];
  EXPECT_TRUE(near(px[1], 0xFF0000)) << std::hex << px[1];
  EXPECT_TRUE(near(px[599 * 800 + 799], 0x0000FF)) << std::hex << px[599 * 800 + 799];

  std::vector<pf::Msg> left = drain();
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left[0].message, pf::WM_USER) << "the posted message is still waiting";
}

// Only the changed rectangle is uploaded and drawn; an unchanged frame is not presented at all,
// and the window still shows every pixel of the latest frame.
TEST_F(SdlBackendTest, ChangedRectanglesKeepTheWholeFrameShown) {
  std::vector<uint16_t> frame = testFrame();
  backend.present(frame.data(), 800, pf::FrameChange{});
  // FrameChange::none() with no pixels uploads nothing, so the count stays at 1.
  backend.present(nullptr, 0, pf::FrameChange::none());
  EXPECT_EQ(backend.framesPresented(), 1u) << "nothing changed, nothing presented";
  // Three frames each changing its own rectangle: the window holds all of them.
  const pf::FrameChange parts[] = {{10, 223, 438, 366}, {700, 0, 100, 40}, {0, 590, 5, 10}};
  for (const pf::FrameChange& c : parts) {
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) frame[size_t(y) * 800 + x] = 0x07E0;
    backend.present(frame.data(), 800, c);
  }
  EXPECT_EQ(backend.framesPresented(), 4u);
  int w, h;
  std::vector<uint32_t> px = readBack(w, h);
  ASSERT_EQ(w, 800);
  int wrong = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint16_t p = frame[size_t(y) * 800 + x];
      // Expands each RGB565 pixel back to RGB888 so it can be compared with the read-back.
      const uint32_t want = (uint32_t(pf::red565(p)) << 16) | (uint32_t(pf::green565(p)) << 8) | pf::blue565(p);
      wrong += !near(px[size_t(y) * 800 + x] & 0xFFFFFF, want);
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(SdlBackendTest, FullScreenLetterboxesTheFrameAndMapsTheMouseBack) {
  ASSERT_TRUE(backend.setFullScreen(true));
  int ww, wh;
  SDL_GetWindowSize(backend.sdlWindow(), &ww, &wh);
  // fitFrame places the 800x600 frame inside the window size, and the bars fill what is left.
  pf::sdl::FrameRect f = pf::sdl::fitFrame(ww, wh);
  ASSERT_TRUE(ww != 800 || wh != 600) << "the dummy desktop should differ from 800x600";

  std::vector<uint16_t> frame = testFrame();
  backend.present(frame.data(), 800, pf::FrameChange{});
  int w, h;
  std::vector<uint32_t> px = readBack(w, h);
  ASSERT_EQ(w, ww);
  auto at = [&](int x, int y) { return px[size_t(y) * w + x] & 0xFFFFFF; };
  // One axis may fit exactly and leave no bar, so each bar is checked only when it exists.
  if (f.x > 0) {
    EXPECT_EQ(at(f.x - 1, h / 2), 0u) << "a black bar left of the frame";
  }
  if (f.y > 0) {
    EXPECT_EQ(at(w / 2, f.y - 1), 0u) << "a black bar above the frame";
  }
  EXPECT_TRUE(near(at(f.x + f.w / 4, f.y + f.h / 2), 0xFF0000));
  EXPECT_TRUE(near(at(f.x + f.w * 3 / 4, f.y + f.h / 2), 0x0000FF));

  // A click at the middle of the screen lands at the middle of the 800x600 space.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.windowID = SDL_GetWindowID(backend.sdlWindow());
  // The middle of the fitted frame must map back to (400, 300).
  e.button.x = f.x + f.w / 2;
  e.button.y = f.y + f.h / 2;
  SDL_PushEvent(&e);
  // The first click is drained along with whatever else is queued. Only the second click's
  // messages are checked.
  drain();  // whatever the mode change queued
  SDL_PushEvent(&e);
  std::vector<pf::Msg> got = drain();
  bool found = false;
  for (const pf::Msg& m : got)
    if (m.message == pf::WM_LBUTTONDOWN) {
      found = true;
      EXPECT_EQ(pf::pointX(m.lParam), 400);
      EXPECT_EQ(pf::pointY(m.lParam), 300);
    }
  EXPECT_TRUE(found);

  // Leaving full screen restores the 800x600 window.
  ASSERT_TRUE(backend.setFullScreen(false));
  SDL_GetWindowSize(backend.sdlWindow(), &ww, &wh);
  EXPECT_EQ(ww, 800);
  EXPECT_EQ(wh, 600);
}

TEST_F(SdlBackendTest, EventsReachTheQueueAsTheGameExpects) {
  // Drains the messages queued while setting up, so only those caused by the three pushed events
  // remain.
  drain();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The three UTF-8 bytes are expected to arrive as two WM_CHAR messages, one for each byte of the
  // converted character.
  strcpy(text.text.text, "\xE7\x8E\xA9");  // 玩
  SDL_PushEvent(&text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&key);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(backend.sdlWindow());
  SDL_PushEvent(&close);

  std::vector<pf::Msg> got = drain();
  std::vector<std::pair<pf::UINT, pf::WPARAM>> seen;
  for (const pf::Msg& m : got)
    if (m.message != pf::WM_PAINT) seen.push_back({m.message, m.wParam});
  // WM_CLOSE comes first even though its event was pushed last, because it is expected among the
  // posted messages, ahead of input.
  std::vector<std::pair<pf::UINT, pf::WPARAM>> want = {
      {pf::WM_CLOSE, 0}, {pf::WM_CHAR, 0xCD}, {pf::WM_CHAR, 0xE6}, {pf::WM_KEYDOWN, pf::VK_RETURN}};
  EXPECT_EQ(seen, want) << "posted messages first, then input in order";
}
