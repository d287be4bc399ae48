// The program's entry: one copy only, the main window, the game object, the message loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/CursorFile.h"
#include "platform/FileIo.h"
#include "platform/InstanceGuard.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "platform/ResLib.h"
#include "ui/Forms.h"
#include "log/Log.h"
#include "net/Net.h"
#include "shell/WndProc.h"

// The window icon, embedded at build time; empty when the build had none.
extern const unsigned char kMainIcon[];
extern const unsigned long kMainIconSize;

namespace {

const char kAppTitle[] = "奎拉四川麻将单机版 v1.2";
const char kMutexName[] = "Davevuderodezir";
const char kAlreadyRunning[] = "奎拉四川麻将单机版已经运行。";
const char kMakerCaption[] = "奎拉网 www.kuila.example";
constexpr int E_FAIL = static_cast<int>(0x80004005);
// What the process ends with when it cannot start, or cannot go on.
constexpr int kStartFailed = 1;
constexpr int kRunFailed = 1;

// The one-copy guard, held until the process ends; the exit routine lets it go.
struct TOneApp {
  pf::InstanceGuard* hMutex = nullptr;
  ~TOneApp() { Close(); }
  void Close() {
    delete hMutex;
    hMutex = nullptr;
  }
};
TOneApp OneApp;
void CloseOneApp() { OneApp.Close(); }

// Made once and never destroyed by the exit routines: once the display connection is lost, the
// library's own exit would hang in any further call, so the window is taken down only on the
// program's ordinary ways out. It owns the sound device, which the sound object finds through the
// audio output.
pf::Backend* TheBackend = nullptr;
pf::Window* MainWindow = nullptr;

void CloseMainWindow() {
  if (MainWindow && TheBackend) TheBackend->detach(*MainWindow);
  delete MainWindow;
  MainWindow = nullptr;
  hMainWnd = nullptr;
  delete TheBackend;
  TheBackend = nullptr;
}

const char kNoDisplay[] = "全屏和窗口模式都无法建立，游戏无法继续。";

// What the game cannot do without has failed: the player is told in a box and in the error log,
// once the window has gone.
void TellFailure(const std::string& text) {
  Log.Write("%s\n", text.c_str());
  CloseMainWindow();
  pf::messageBox(text, kAppTitle, pf::kMbOk | pf::kMbIconError);
}

// A file that is missing or damaged, or a picture that no surface could be made for.
std::string FileFailureText(const PictureFailure& f, bool atStart) {
  const char* what = f.noSurface ? "无法为图片建立显示表面："
                     : f.damaged ? "文件已损坏："
                                 : "找不到文件：";
  return what + pf::shownPath(f.path) + (atStart ? "，游戏无法启动。" : "，游戏无法继续。");
}

// The same at start: the process ends there, with a failure.
[[noreturn]] void FailStart(const PictureFailure& f) {
  TellFailure(FileFailureText(f, true));
  std::exit(kStartFailed);
}

// Registers the look of the window (icon, cursor) and opens it: 800x600 client area, centred,
// shown and painted once before anything else exists.
int InitInstance(pf::HWND& hWnd) {
  pf::Backend& backend = *TheBackend;
  std::string error;
  if (!backend.start(&error)) {
    std::fprintf(stderr, "mahjong: no display: %s\n", error.c_str());
    return E_FAIL;
  }
  pf::CursorImage cursor;
  if (pf::loadCursorFile(pf::programFolder() + "Cursor.cur", cursor)) backend.setCursor(cursor);

  int cx, cy;
  backend.screenSize(cx, cy);
  MainWindow = new pf::Window(kAppTitle, WndProc, 800, 600);
  MainWindow->setStyle(pf::WindowStyle::Captioned);
  MainWindow->place((cx - 800) / 2, (cy - 600) / 2);
  if (!backend.attach(*MainWindow, &error)) {
    std::fprintf(stderr, "mahjong: cannot open the window: %s\n", error.c_str());
    return E_FAIL;
  }
  if (kMainIconSize) backend.setIcon(kMainIcon, kMainIconSize);
  // Without a sound device the game runs silent.
  if (!backend.openAudio(&error)) std::fprintf(stderr, "mahjong: no sound: %s\n", error.c_str());

  hWnd = MainWindow;
  hWnd->show(true);
  if (pf::messageQueue().isInvalid(hWnd)) hWnd->send(pf::WM_PAINT);  // the first paint, at once
  return 0;
}

}  // namespace

int main() {
  // A write past the file size limit (ulimit -f) fails like any other, so the settings' writer
  // keeps the old file and says why, instead of the process being killed half-way.
  std::signal(SIGXFSZ, SIG_IGN);

  TheBackend = pf::createBackend(pf::BackendKind::Sdl).release();
  if (!TheBackend) {
    std::fprintf(stderr, "mahjong: this build has no window backend\n");
    return kStartFailed;
  }
  TheBackend->installDesktopServices();

  OneApp.hMutex = new pf::InstanceGuard(kMutexName);
  std::atexit(CloseOneApp);
  if (OneApp.hMutex->alreadyRunning()) {
    OneApp.Close();
    pf::messageBox(kAlreadyRunning, kMakerCaption, pf::kMbOk | pf::kMbIconWarning);
    std::exit(0);
  }
  // Only this copy writes here now: what a killed one left half-written goes.
  pf::removeStaleTemporaries({pf::programFolder(), pf::programFolder() + "Save"});

  pf::srand(pf::getTickCount());

  pf::HWND hWnd = nullptr;
  if (InitInstance(hWnd) < 0) {
    CloseMainWindow();
    return 0;
  }
  hMainWnd = hWnd;
  bFullScreen = 0;

  // The resource library serves the pictures while the game object loads them; the game cannot
  // start without it.
  PictureFailure noLibrary;
  hResDll = OpenResLib(noLibrary);
  if (!hResDll) FailStart(noLibrary);

  bFullScreen = 0;
  bNewStyle = 1;
  if (pf::Profile::getInt(pf::programFolder() + "set.ini", "Window", "FullScreen", 1) == 1) bFullScreen = 1;

  // Full screen, or a desktop only 800 wide, takes a borderless window; otherwise a captioned
  // one, centred by its client area.
  int cx, cy;
  TheBackend->screenSize(cx, cy);
  hMainWnd->setStyle(bFullScreen || cx == 800 ? pf::WindowStyle::Borderless : pf::WindowStyle::Captioned);
  hMainWnd->place((cx - 800) / 2, (cy - 600) / 2);
  if (bFullScreen) TheBackend->setFullScreen(true);  // the desktop's own mode, the frame letterboxed

  // The window takes the game's RGB565 frames as they are: that is the desktop a window sits on,
  // so no frame is converted to another format and back.
  pf::setDesktopFormat(pf::formatRgb565());
  SetPictureResLib(&hResDll);  // pictures missing on disk come from the library while it is loaded
  InstallFormScreens();
  pMjNet = &netSender;
  CMj* mj = new CMj(hMainWnd);
  pf::freeResLib(hResDll);
  hResDll = 0;  // a freed library finds nothing, and nobody should try
  if (!mj->IsReady() || AppTerminateAsked()) {
    // No display, or a picture could not be had: nothing may reach the half-built object. Without
    // a display it goes without writing the settings.
    delete mj;
    const PictureFailure& missing = FirstPictureFailure();
    if (!missing.path.empty()) FailStart(missing);
    CloseMainWindow();
    return kStartFailed;
  }
  pMj = mj;

  pf::MessageQueue& q = pf::messageQueue();
  pf::Msg msg;
  for (;;) {
    if (q.peek(msg, false)) {
      if (!q.get(msg)) break;
      q.translate(msg);
      q.dispatch(msg);
    } else {
      q.wait();
    }
  }

  // A picture that could not be had while the game ran, or a display that could be built in
  // neither mode, ended it in order (the settings are written); the player still learns why.
  const PictureFailure& failed = FirstPictureFailure();
  if (!failed.path.empty()) {
    TellFailure(FileFailureText(failed, false));
    return kRunFailed;
  }
  if (NoDisplayLeft()) {
    TellFailure(kNoDisplay);
    return kRunFailed;
  }
  CloseMainWindow();
  return static_cast<int>(msg.wParam);
}
