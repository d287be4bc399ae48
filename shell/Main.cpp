// The program's entry: one copy only, the main window on SDL, the game object, the message loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Mj.h"
#include "display/Picture.h"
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
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlUrl.h"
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
// program's ordinary ways out.
pf::sdl::SdlBackend* TheBackend = nullptr;
pf::sdl::SdlBackend& Backend() {
  if (!TheBackend) TheBackend = new pf::sdl::SdlBackend;
  return *TheBackend;
}
pf::Window* MainWindow = nullptr;
// The sound device; the sound object finds it through the audio output.
pf::sdl::SdlAudio* TheAudio = nullptr;

void CloseMainWindow() {
  pf::messageQueue().setEventSource(nullptr);
  pf::setPresenter(nullptr);
  if (MainWindow && TheBackend) TheBackend->windowDestroyed(*MainWindow);
  delete MainWindow;
  MainWindow = nullptr;
  hMainWnd = nullptr;
  delete TheAudio;
  TheAudio = nullptr;
  delete TheBackend;
  TheBackend = nullptr;
}

// Registers the look of the window (icon, cursor) and opens it: 800x600 client area, centred,
// shown and painted once before anything else exists.
int InitInstance(pf::HWND& hWnd) {
  pf::sdl::SdlBackend& backend = Backend();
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
  pf::setPresenter(&backend);
  pf::messageQueue().setEventSource(&backend);
  // Without a sound device the game runs silent.
  TheAudio = new pf::sdl::SdlAudio;
  if (!TheAudio->open(&error)) std::fprintf(stderr, "mahjong: no sound: %s\n", error.c_str());

  hWnd = MainWindow;
  hWnd->show(true);
  if (pf::messageQueue().isInvalid(hWnd)) hWnd->send(pf::WM_PAINT);  // the first paint, at once
  return 0;
}

}  // namespace

int main() {
  pf::sdl::installMessageBoxes();
  pf::sdl::installUrlOpener();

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

  // The resource library serves the pictures while the game object loads them; without it the
  // program ends, silently.
  hResDll = pf::loadResLib(pf::programFolder() + "ViVev.dll");
  if (!hResDll) {
    CloseMainWindow();
    std::exit(0);
  }

  bFullScreen = 0;
  bNewStyle = 1;
  if (pf::Profile::getInt(pf::programFolder() + "set.ini", "Window", "FullScreen", 1) == 1) bFullScreen = 1;

  // Full screen, or a desktop only 800 wide, takes a borderless window; otherwise a captioned
  // one, centred by its client area.
  int cx, cy;
  Backend().screenSize(cx, cy);
  hMainWnd->setStyle(bFullScreen || cx == 800 ? pf::WindowStyle::Borderless : pf::WindowStyle::Captioned);
  hMainWnd->place((cx - 800) / 2, (cy - 600) / 2);
  if (bFullScreen) Backend().setFullScreen(true);  // the desktop's own mode, the frame letterboxed

  SetPictureResLib(&hResDll);  // pictures missing on disk come from the library while it is loaded
  CMj* mj = new CMj(hMainWnd);
  if (mj->IsReady()) {
    pMj = mj;
  } else {
    // No display: nothing may reach the half-built object; end without writing the settings.
    delete mj;
    pf::postQuitMessage(0);
  }

  pf::freeResLib(hResDll);
  hResDll = 0;  // a freed library finds nothing, and nobody should try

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

  CloseMainWindow();
  return static_cast<int>(msg.wParam);
}
