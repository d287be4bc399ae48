/*
 * Holds the display's shared surfaces and the RGB565 colour tables, and tracks requests to end the
 * program. BuildColorTables fills the tables that ConvertFrameToScreenFormat uses, picking a table
 * by ScreenColorCode. AppTerminate sets a flag that the set-up reads, then posts a close to the
 * window given by SetTerminateWindow or a quit message. ClearTerminate resets both the end flag
 * and the no-display flag.
 */
#include "graphics/DDraw.h"

#include <algorithm>

#include "platform/MessageQueue.h"
#include "platform/Presenter.h"

LPDIRECTDRAW lpDD = nullptr;
LPDIRECTDRAWSURFACE lpDDSPrimary = nullptr;
LPDIRECTDRAWSURFACE lpDDSPla = nullptr;
LPDIRECTDRAWSURFACE lpDDSSame = nullptr;
LPDIRECTDRAWSURFACE lpDDSBack = nullptr;
LPDIRECTDRAWCLIPPER lpDDClipper = nullptr;
DDCOLORKEY ColorKey;
uint8_t ScreenColorCode = 0;
uint32_t ColorTable32[65536];
uint16_t ColorTable16[65536];
uint8_t bFullScreen = 0;

namespace {
pf::HWND g_terminateWnd = nullptr;
bool g_terminateAsked = false;
bool g_noDisplay = false;
}  // namespace

void BuildColorTables() {
  for (uint32_t p = 0; p < 65536; ++p) {
    uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    // Each channel is scaled by multiplying, so white 0xFFFF gives 0xF8FCF8, not 0xFFFFFF.
    ColorTable32[p] = ((r * 8) << 16) | ((g * 4) << 8) | (b * 8);
    // Green loses its lowest bit to fit five bits: 63 becomes 31.
    ColorTable16[p] = static_cast<uint16_t>((r << 10) | ((g >> 1) << 5) | b);
  }
}

void ConvertFrameToScreenFormat(LPDIRECTDRAWSURFACE dest) {
  ConvertFrameToScreenFormat(dest, RECT{0, 0, pf::kScreenWidth, pf::kScreenHeight});
}

void ConvertFrameToScreenFormat(LPDIRECTDRAWSURFACE dest, const RECT& part) {
  if (!lpDDSPla || !dest) return;
  DDSURFACEDESC src, dst;
  if (lpDDSPla->Lock(nullptr, &src, 0) != DD_OK) return;
  // Unlock only what was locked.
  if (dest->Lock(nullptr, &dst, 0) != DD_OK) {
    lpDDSPla->Unlock();
    return;
  }
  // Bytes per pixel come from the destination; for 32-bit the fourth byte is written from the
  // table's top byte, which is always 0.
  int bytes = static_cast<int>(dst.ddpfPixelFormat.dwRGBBitCount / 8);
  int w = std::min(src.dwWidth, dst.dwWidth), h = std::min(src.dwHeight, dst.dwHeight);
  // The rectangle is clipped to the overlap of both surfaces.
  const int x0 = std::max<int>(part.left, 0), x1 = std::min<int>(part.right, w);
  for (int y = std::max<int>(part.top, 0); y < std::min<int>(part.bottom, h); ++y) {
    auto* s = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(src.lpSurface) + static_cast<size_t>(y) * src.lPitch);
    uint8_t* d = static_cast<uint8_t*>(dst.lpSurface) + static_cast<size_t>(y) * dst.lPitch;
    // Codes 1 and 0 match no branch, so the destination is left as it is.
    if (ScreenColorCode == 4 || ScreenColorCode == 5) {
      for (int x = x0; x < x1; ++x) {
        uint32_t v = ColorTable32[s[x]];
        uint8_t* o = d + x * bytes;
        o[0] = static_cast<uint8_t>(v);
        o[1] = static_cast<uint8_t>(v >> 8);
        o[2] = static_cast<uint8_t>(v >> 16);
        if (bytes == 4) o[3] = static_cast<uint8_t>(v >> 24);
      }
    } else if (ScreenColorCode == 2) {
      auto* o = reinterpret_cast<uint16_t*>(d);
      for (int x = x0; x < x1; ++x) o[x] = ColorTable16[s[x]];
    }
  }
  dest->Unlock();
  lpDDSPla->Unlock();
}

void SetTerminateWindow(pf::HWND hwnd) { g_terminateWnd = hwnd; }

void AppTerminate() {
  g_terminateAsked = true;
  // Closing the window runs the normal shut-down, which writes the settings; without a window
  // the loop just ends.
  if (g_terminateWnd && !g_terminateWnd->destroyed())
    pf::postMessage(g_terminateWnd, pf::WM_CLOSE);
  else
    pf::postQuitMessage(0);
}

bool AppTerminateAsked() { return g_terminateAsked; }
void ClearTerminate() {
  g_terminateAsked = false;
  g_noDisplay = false;
}

// The flag is set before AppTerminate, so it is still there for NoDisplayLeft once the window has
// gone.
void AppTerminateNoDisplay() {
  g_noDisplay = true;
  AppTerminate();
}
bool NoDisplayLeft() { return g_noDisplay; }
