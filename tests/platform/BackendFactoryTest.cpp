#include "platform/Backend.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/MessageQueue.h"
#include "platform/Presenter.h"

namespace {

using namespace pf;

LRESULT quietProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return defWindowProc(hwnd, msg, w, l); }

// Start-up's sequence on the headless kind: the loop runs on its fake clock (a ten-minute timer
// comes at once), and nothing of it stays installed once it is gone.
TEST(BackendFactory, HeadlessRunsTheLoopAndLeavesNothingBehind) {
  {
    std::unique_ptr<Backend> backend = createBackend(BackendKind::Headless);
    ASSERT_TRUE(backend);
    backend->installDesktopServices();
    ASSERT_TRUE(backend->start());
    Window win("test", quietProc);
    ASSERT_TRUE(backend->attach(win));
    EXPECT_TRUE(backend->openAudio());
    EXPECT_NE(presenter(), nullptr);
    EXPECT_NE(messageQueue().eventSource(), nullptr);

    int w = 0, h = 0;
    backend->screenSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_TRUE(backend->setFullScreen(true));
    backend->screenSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    const uint32_t start = pf::clock().ticks();
    messageQueue().setTimer(&win, 7, 600000);
    Msg msg;
    ASSERT_TRUE(messageQueue().get(msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_GE(pf::clock().ticks() - start, 600000u);
    messageQueue().killTimer(&win, 7);

    backend->detach(win);
    EXPECT_EQ(presenter(), nullptr);
    EXPECT_EQ(messageQueue().eventSource(), nullptr);
  }
  EXPECT_EQ(displayHost(), nullptr);
}

// The window backend is there exactly when the build has it.
TEST(BackendFactory, SdlOnlyWhenBuilt) {
  EXPECT_EQ(createBackend(BackendKind::Sdl) != nullptr, MJ_SDL_BACKEND_BUILT != 0);
}

}  // namespace
