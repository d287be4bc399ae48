// The window on a real X server of the test's own (Xvfb): what X can do to the end of a run.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"

// Xlib's macros (None, Bool, Status) last, after everything they could clash with.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

// One Xvfb for the whole program, on a display number it picks itself; a desktop's own DISPLAY
// is never used. Tests are skipped, saying why, where Xvfb cannot be started.
class XServer : public ::testing::Environment {
 public:
  static std::string& missing() {
    static std::string why;
    return why;
  }
  void SetUp() override {
    int fds[2];
    if (pipe(fds) != 0) {
      missing() = "no pipe";
      return;
    }
    const std::string fd = std::to_string(fds[1]);
    // -noreset: the server stays as it is while the death tests' clients come and go.
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen",  "0",
                          "1024x768x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (spawned == 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (spawned != 0 || number.empty()) {
      missing() = "Xvfb could not be started";
      stop();
      return;
    }
    owner_ = getpid();
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { stop(); }

 private:
  // Only the process that started the server ends it: a death test's child has the same pid_.
  void stop() {
    if (pid_ > 0 && getpid() == owner_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }
  pid_t pid_ = 0;
  pid_t owner_ = 0;
};
[[maybe_unused]] const auto* const kServer = ::testing::AddGlobalTestEnvironment(new XServer);

pf::LRESULT plainProc(pf::HWND h, pf::UINT m, pf::WPARAM w, pf::LPARAM l) {
  return pf::defWindowProc(h, m, w, l);
}

// What SDL sends to wake its own wait: a client message to the game's window, from a second
// connection of the same program.
void sendWakeUp(Display* d, ::Window to) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = XInternAtom(d, "_SDL_WAKEUP", False);
  e.xclient.format = 8;
  XSendEvent(d, to, False, NoEventMask, &e);
}

// The game's window on X and its connection, then the window destroyed as a quit destroys it,
// with the server done with it. `late` runs next, on a second connection, while SDL still runs.
template <class Late>
void destroyTheWindowThen(pf::sdl::SdlBackend& backend, Display*& other, ::Window& gone,
                          Late late) {
  std::string error;
  if (!backend.start(&error)) std::_Exit(10);
  pf::Window w("x", plainProc);
  w.place(0, 0);
  if (!backend.attach(w, &error)) std::_Exit(11);
  w.show(true);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(backend.sdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11)
    std::_Exit(12);
  Display* game = info.info.x11.display;
  gone = info.info.x11.window;
  other = XOpenDisplay(nullptr);
  if (!other) std::_Exit(13);
  w.destroy();
  XSync(game, False);
  late();
}

class SdlX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The death tests fork before SDL starts, so the child is the only one to run it.
    if (!XServer::missing().empty()) GTEST_SKIP() << XServer::missing();
  }
};

// A wake-up that the server takes only after the window is gone, once while SDL runs and once
// when the program's last connection closes after SDL has ended: neither says anything, and the
// program ends as it meant to.
void lateWakeUps() {
  Display* other = nullptr;
  ::Window gone = None;
  {
    pf::sdl::SdlBackend backend;
    destroyTheWindowThen(backend, other, gone, [&] {
      sendWakeUp(other, gone);
      XSync(other, False);  // the BadWindow comes back now
      sendWakeUp(other, gone);
      XFlush(other);
    });
  }                      // SDL's video ends here
  XCloseDisplay(other);  // and the second BadWindow comes back here
  std::_Exit(0);
}

TEST_F(SdlX11Test, AWakeUpTakenAfterTheWindowWentEndsNothing) {
  EXPECT_EXIT(lateWakeUps(), ::testing::ExitedWithCode(0),
              ::testing::Not(::testing::HasSubstr("X Error")));
}

// Every other X error ends the program as Xlib's own handler does: a message and exit status 1.
struct OtherError {
  const char* name;
  void (*make)(Display* other, ::Window gone);
};
void PrintTo(const OtherError& c, std::ostream* os) { *os << c.name; }

class SdlX11OtherErrors : public SdlX11Test, public ::testing::WithParamInterface<OtherError> {};

TEST_P(SdlX11OtherErrors, StillEndTheProgram) {
  auto run = [] {
    Display* other = nullptr;
    ::Window gone = None;
    pf::sdl::SdlBackend backend;
    destroyTheWindowThen(backend, other, gone, [&] {
      GetParam().make(other, gone);
      XSync(other, False);
    });
    std::_Exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
              ::testing::HasSubstr("X Error of failed request"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdlX11OtherErrors,
    ::testing::Values(OtherError{"AnotherRequestOnTheGoneWindow",
                                 [](Display* d, ::Window gone) { XMapWindow(d, gone); }},
                      OtherError{"AWakeUpToAWindowNotTheGames",
                                 [](Display* d, ::Window) {
                                   ::Window mine = XCreateSimpleWindow(d, DefaultRootWindow(d), 0,
                                                                       0, 8, 8, 0, 0, 0);
                                   XDestroyWindow(d, mine);
                                   sendWakeUp(d, mine);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
