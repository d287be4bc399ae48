#include <algorithm>
#include <cstring>

#include "core/Mj.h"
#include "display/MjDraw.h"
#include "graphics/PictureList.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Presenter.h"
#include "log/Log.h"
#include "ui/Forms.h"

namespace {

DDSURFACEDESC frameDesc(bool rgb565) {
  DDSURFACEDESC d;
  d.dwFlags = pf::DDSD_CAPS | pf::DDSD_HEIGHT | pf::DDSD_WIDTH;
  d.ddsCaps.dwCaps = pf::DDSCAPS_OFFSCREENPLAIN | pf::DDSCAPS_SYSTEMMEMORY;
  d.dwWidth = pf::kScreenWidth;
  d.dwHeight = pf::kScreenHeight;
  if (rgb565) {
    d.dwFlags |= pf::DDSD_PIXELFORMAT;
    d.ddpfPixelFormat = pf::formatRgb565();
  }
  return d;
}

DDSURFACEDESC primaryDesc() {
  DDSURFACEDESC d;
  d.dwFlags = pf::DDSD_CAPS;
  d.ddsCaps.dwCaps = pf::DDSCAPS_PRIMARYSURFACE;
  return d;
}

template <class T>
void releaseVar(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// A fresh composition surface starts black.
void clearSurface(LPDIRECTDRAWSURFACE s) {
  pf::DDBLTFX fx;
  fx.dwFillColor = 0;
  s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

}  // namespace

// The two steps that have no line of their own at start; a failed switch names them.
const char kCreateFailed[] = "DirectDrawCreate failed.\n";
const char kCooperativeFailed[] = "SetCooperativeLevel failed.\n";

// The DirectDraw steps of one mode. On failure *failLine names the step's error-log line and
// false comes back; what was made so far stays.
static bool BuildFullScreen(CMjDraw& d, pf::HWND hwnd, const char** failLine, bool atStart) {
  auto fail = [failLine](const char* line) {
    *failLine = line;
    return false;
  };
  *failLine = nullptr;
  d.bWindowed = 0;
  lpDDSSame = nullptr;
  if (pf::DirectDrawCreate(nullptr, &lpDD) != DD_OK) return fail(kCreateFailed);
  if (lpDD->SetCooperativeLevel(hwnd, pf::DDSCL_FULLSCREEN | pf::DDSCL_EXCLUSIVE) != DD_OK)
    return fail(kCooperativeFailed);
  if (lpDD->SetDisplayMode(800, 600, 16) != DD_OK) {
    if (atStart) pf::messageBox("初始化操作不成功.", "Info", pf::kMbOk);
    return fail("初始化操作不成功.\n");
  }
  DDSURFACEDESC pd = primaryDesc();
  if (lpDD->CreateSurface(&pd, &lpDDSPrimary) != DD_OK)
    return fail("lpDD->CreateSurface(&ddsd, &lpDDSPrimary, NULL) failed.\n");
  pf::DDSCAPS back{pf::DDSCAPS_BACKBUFFER};
  lpDDSPrimary->GetAttachedSurface(&back, &lpDDSBack);  // there is none; nothing depends on it
  DDSURFACEDESC fd = frameDesc(false);
  if (lpDD->CreateSurface(&fd, &lpDDSPla) != DD_OK) return fail("CreateSurface failed ??.\n");
  clearSurface(lpDDSPla);
  // The ripple's surface takes memory only once a ripple runs.
  if (lpDD->CreateSurfaceDeferred(&fd, &d.lpDDSWave, nullptr) != DD_OK)
    return fail("CreateSurface failed ??.\n");
  return true;
}

static bool BuildWindowed(CMjDraw& d, const char** failLine) {
  auto fail = [failLine](const char* line) {
    *failLine = line;
    return false;
  };
  *failLine = nullptr;
  d.bWindowed = 1;
  lpDDSSame = nullptr;
  if (pf::DirectDrawCreate(nullptr, &lpDD) != DD_OK) return fail(kCreateFailed);
  if (lpDD->SetCooperativeLevel(nullptr, pf::DDSCL_NORMAL) != DD_OK)
    return fail(kCooperativeFailed);
  DDSURFACEDESC pd = primaryDesc();
  if (lpDD->CreateSurface(&pd, &lpDDSPrimary) != DD_OK)
    return fail("lpDD->CreateSurface( &ddsd, &lpDDSPrimary, NULL )\n");
  // The desktop's format decides how frames reach it.
  DDSURFACEDESC probe;
  pf::DDPIXELFORMAT f;
  if (lpDDSPrimary->Lock(nullptr, &probe, pf::DDLOCK_WAIT) == DD_OK) {
    f = probe.ddpfPixelFormat;
    lpDDSPrimary->Unlock();
  } else {
    lpDDSPrimary->GetPixelFormat(&f);
  }
  switch (f.dwRGBBitCount) {
    case 16: ScreenColorCode = f.dwRBitMask == 0xF800 ? 1 : 2; break;
    case 24: ScreenColorCode = 4; break;
    case 32: ScreenColorCode = 5; break;
    default:
      ScreenColorCode = 0;
      Log.Write("未知的颜色格式.\n");
      break;
  }
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800) {
    d.bScreen565 = 1;
  } else {
    d.bScreen565 = 0;
    DDSURFACEDESC sd = frameDesc(false);
    if (lpDD->CreateSurface(&sd, &lpDDSSame) != DD_OK)
      return fail("lpDD->CreateSurface(&ddsd, &lpDDSSame, NULL) != DD_OK\n");
  }
  DDSURFACEDESC fd = frameDesc(true);
  if (lpDD->CreateSurface(&fd, &lpDDSPla) != DD_OK)
    return fail("lpDD->CreateSurface(&ddsd, &lpDDSPla, NULL) != DD_OK\n");
  // The ripple's surface takes memory only once a ripple runs.
  if (lpDD->CreateSurfaceDeferred(&fd, &d.lpDDSWave, nullptr) != DD_OK)
    return fail("CreateSurface failed ??.\n");
  return true;
}

// The clipper binds the primary to the main window. The one made before is let go.
static void AttachClipper(pf::HWND hwnd) {
  releaseVar(lpDDClipper);
  if (lpDD->CreateClipper(0, &lpDDClipper) != DD_OK) return;
  lpDDClipper->SetHWnd(0, hwnd);
  lpDDSPrimary->SetClipper(lpDDClipper);
}

bool CMjDraw::InitFullScreen(pf::HWND hwnd) {
  SetTerminateWindow(hwnd);
  ClearTerminate();
  const char* line;
  bShowAll = 1;
  if (!BuildFullScreen(*this, hwnd, &line, true)) return false;
  LoadPictureList();
  InitRipple();
  AttachClipper(hwnd);
  // A picture found nowhere ends the program before anything is drawn.
  return !AppTerminateAsked();
}

bool CMjDraw::InitWindowed() {
  pf::HWND hwnd = pGame ? pGame->GetWindow() : nullptr;
  SetTerminateWindow(hwnd);
  ClearTerminate();
  const char* line;
  bShowAll = 1;
  if (!BuildWindowed(*this, &line)) return false;
  LoadPictureList();
  InitRipple();
  AttachClipper(hwnd);
  return !AppTerminateAsked();
}

// The bounding rectangle of the pixels where the composed frame differs from the one shown last,
// taking them into the shown copy; empty when nothing changed, the whole frame after ShowAllNext.
// Only the rows and columns inside `within` are looked at, when given.
RECT CMjDraw::ChangedPart(const RECT* within) {
  constexpr int W = pf::kScreenWidth, H = pf::kScreenHeight;
  const pf::Surface* now = lpDDSPla ? lpDDSPla->pixels16() : nullptr;
  const bool comparable = now && now->width == W && now->height == H;
  // A screen in the frame's own format holds what was shown: it is compared with directly, and
  // the blit brings it up to date. Other screens are followed by a copy of the frame.
  const pf::Surface* screen = lpDDSPrimary && lpDDSPrimary->is565() ? lpDDSPrimary->pixels16() : nullptr;
  const bool onScreen = screen && screen->width == W && screen->height == H;
  if (bShowAll || !comparable || (!onScreen && shownFrame.size() != static_cast<size_t>(W) * H)) {
    bShowAll = 0;
    if (comparable && !onScreen) {
      shownFrame.resize(static_cast<size_t>(W) * H);
      for (int y = 0; y < H; ++y) std::memcpy(&shownFrame[static_cast<size_t>(y) * W], now->row(y), W * 2);
    } else {
      std::vector<uint16_t>().swap(shownFrame);
    }
    return RECT{0, 0, W, H};
  }
  const RECT in = within ? *within : RECT{0, 0, W, H};
  const int x0 = std::clamp<int>(in.left, 0, W), x1 = std::clamp<int>(in.right, x0, W);
  const int y0 = std::clamp<int>(in.top, 0, H), y1 = std::clamp<int>(in.bottom, y0, H);
  int top = H, bottom = 0, left = W, right = 0;
  for (int y = y0; y < y1; ++y) {
    const uint16_t* a = now->row(y);
    const uint16_t* b = onScreen ? screen->row(y) : &shownFrame[static_cast<size_t>(y) * W];
    if (std::memcmp(a + x0, b + x0, static_cast<size_t>(x1 - x0) * 2) == 0) continue;
    // Four pixels a step to the first and last difference: a change is often a narrow part of a
    // long row.
    int l = x0, r = x1;
    while (l + 4 <= x1 && std::memcmp(a + l, b + l, 8) == 0) l += 4;
    while (a[l] == b[l]) ++l;
    while (r - 4 >= l && std::memcmp(a + r - 4, b + r - 4, 8) == 0) r -= 4;
    while (a[r - 1] == b[r - 1]) --r;
    if (!onScreen) std::memcpy(&shownFrame[static_cast<size_t>(y) * W + l], a + l, static_cast<size_t>(r - l) * 2);
    top = std::min(top, y);
    bottom = y + 1;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (top >= bottom) return RECT{0, 0, 0, 0};
  return RECT{left, top, right, bottom};
}

int CMjDraw::Present(const RECT* within) {
  if (!lpDDSPla || !lpDDSPrimary) return pf::DDERR_INVALIDOBJECT;
  // The client area's origin on the screen; the primary's clipper maps it back.
  pf::HWND hwnd = lpDDClipper ? lpDDClipper->window() : nullptr;
  int ox = hwnd ? hwnd->x() : 0, oy = hwnd ? hwnd->y() : 0;
  // Only what changed since the last frame is converted and blitted to the screen.
  const RECT part = ChangedPart(within);
  const bool same = part.right <= part.left;
  RECT dst{ox + part.left, oy + part.top, ox + part.right, oy + part.bottom};
  const bool convert = bWindowed && !bScreen565 && lpDDSSame;
  LPDIRECTDRAWSURFACE from = convert ? lpDDSSame : lpDDSPla;
  if (convert && !same) {
    if (ScreenColorCode == 2 || ScreenColorCode == 4 || ScreenColorCode == 5)
      ConvertFrameToScreenFormat(lpDDSSame, part);
    else
      pf::gdiCopy(lpDDSSame, part.left, part.top, part.right - part.left, part.bottom - part.top, lpDDSPla, part.left,
                  part.top);
  }
  // An unchanged frame blits nothing, which still finds a lost screen.
  HRESULT r = lpDDSPrimary->Blt(&dst, from, &part, DDBLT_WAIT);
  if (r != DD_OK) bShowAll = 1;  // the screen did not take it: all of the next frame goes
  else if (same) pf::present(nullptr, 0, pf::FrameChange::none());
  return r;
}

void CMjDraw::Paint(CMj* game, uint8_t* stackHeights) {
  // One restore and one repaint at most: a screen that stays lost ends the paint.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!lpDDSPla || !lpDDSPrimary) return;  // no display: nothing to draw on
    Compose(game, stackHeights);
    // The info form, when up, closes the message overlay behind it; the overlay is drawn last.
    if (bShowInfo && pInfoForm) {
      pInfoForm->Draw();
      bShowMessage = 0;
    }
    if (bShowMessage && pShowMessageForm) pShowMessageForm->Draw();
    if (Present() != DDERR_SURFACELOST) return;
    if (RestoreSurfaces() != DD_OK) return;
  }
}

void CMjDraw::PaintPart(CMj* game, uint8_t* stackHeights, const RECT& part) {
  // Only the title menu draws a part of itself. Anything over it, a frame that goes whole anyway
  // or a screen that failed to take the last one: everything is composed.
  const bool menuAlone = game && !game->bLogo && nCurrentScene == SCENE_MENU && !bShowInfo && !bShowMessage;
  if (!menuAlone || bShowAll || !lpDDSPla || !lpDDSPrimary || !pModeForm || !pModeForm->DrawPart(part)) {
    Paint(game, stackHeights);
    return;
  }
  if (Present(&part) == DDERR_SURFACELOST && RestoreSurfaces() == DD_OK) Paint(game, stackHeights);
}

HRESULT CMjDraw::RestoreSurfaces() {
  if (!lpDDSPrimary) return pf::DDERR_INVALIDOBJECT;
  bShowAll = 1;
  HRESULT r = lpDDSPrimary->Restore();
  if (r == DD_OK && lpDDSPla) r = lpDDSPla->Restore();
  return r;
}

// Everything the display made goes; the variables are cleared so nothing draws through them.
void CMjDraw::ReleaseDisplay() {
  ReleaseAllSurfaces();
  ReleaseFrameSurfaces();
}

// At exit the screens are gone before the renderer: only the pictures held here and in the
// table's set are released, and the registry is emptied so no entry outlives its variable.
void CMjDraw::ReleaseAtExit() {
  auto inside = [](const void* p, const void* begin, size_t size) {
    auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(begin);
    return a >= b && a < b + size;
  };
  for (int i = 0; i < PictureCount(); ++i) {
    LPDIRECTDRAWSURFACE* var = PictureAt(i)->var;
    if (inside(var, &Pics, sizeof Pics) || inside(var, this, sizeof *this)) ReleaseSurface(var);
  }
  ClearPictures();
  ReleaseFrameSurfaces();
}

void CMjDraw::ReleaseFrameSurfaces() {
  releaseVar(lpDDSPrimary);
  releaseVar(lpDDSPla);
  releaseVar(lpDDSWave);
  releaseVar(lpDDSSame);
  releaseVar(lpDDSBack);
  releaseVar(lpDDClipper);
  releaseVar(lpDD);
}

namespace {

const char kModeNotChanged[] = "显示模式无法切换，游戏将以原来的模式继续。";

// The window shaped for a mode and the display built in it. bFullScreen names the mode first, so
// that the pictures loaded into it take its format.
bool EnterMode(CMjDraw& d, pf::HWND hwnd, bool fullScreen, const char** line) {
  bFullScreen = fullScreen;
  d.bScreen565 = 0;
  int cx = 1024, cy = 768;
  if (pf::displayHost()) pf::displayHost()->screenSize(cx, cy);
  // Full screen is a borderless window over the screen; a window is captioned and centred by its
  // client area, unless the desktop is only 800 wide.
  hwnd->setStyle(fullScreen || cx == 800 ? pf::WindowStyle::Borderless
                                         : pf::WindowStyle::Captioned);
  hwnd->place((cx - 800) / 2, (cy - 600) / 2);
  const bool ok = fullScreen ? BuildFullScreen(d, hwnd, line, false) : BuildWindowed(d, line);
  if (ok) AttachClipper(hwnd);
  return ok;
}

// One line of the error log for a mode that could not be built: the step that failed and, where
// the window system refused, its reason.
void LogModeFailure(const char* line) {
  std::string text = line;
  if (!pf::displayRefusal().empty()) {
    text.pop_back();
    text += " The window system refused: " + pf::displayRefusal() + "\n";
  }
  Log.Write("%s", text.c_str());
}

}  // namespace

void CMjDraw::SwitchScreenMode() {
  pf::HWND hwnd = pGame ? pGame->GetWindow() : nullptr;
  if (!hwnd) return;
  const uint8_t worked = bFullScreen;
  // When the game cannot go on: nothing may draw through what is left of a display, and the mode
  // stored at exit is the one that worked.
  auto giveUp = [&] {
    ReleaseDisplay();
    bFullScreen = worked;
    bWindowed = !worked;
  };
  // Everything the old display held goes first, each variable cleared so that nothing draws
  // through a released surface.
  if (lpDD) ReleaseDisplay();
  bShowAll = 1;
  // The resource library is open while the pictures are loaded again, for those missing on disk.
  OpenPictureResLib();
  const char* line = nullptr;
  bool refused = false;
  if (!EnterMode(*this, hwnd, !worked, &line)) {
    // The other mode cannot be had: the one that worked is built again and play goes on.
    LogModeFailure(line);
    ReleaseDisplay();
    refused = true;
    if (!EnterMode(*this, hwnd, worked, &line)) {
      // Neither: the program ends in order, storing the mode that worked, and the player is told.
      LogModeFailure(line);
      giveUp();
      ClosePictureResLib();
      AppTerminateNoDisplay();
      return;
    }
  }
  // The display gets every recorded picture as it was last loaded, and a fresh desk-tile sheet;
  // then the frame is drawn again.
  const bool endingBefore = AppTerminateAsked();
  ReloadAllSurfaces();
  LoadTableTiles();
  const bool pictureFailed = !endingBefore && AppTerminateAsked();
  // The player learns of a refusal on the game's own message, which draws the frame.
  if (!pictureFailed && refused && pMjScreens) pMjScreens->ShowMessage(kModeNotChanged);
  else if (!AppTerminateAsked() && pGame) pGame->Redraw();
  ClosePictureResLib();
  if (pictureFailed) giveUp();  // a picture of the new mode was not had
}
