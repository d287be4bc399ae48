/*
 * Screen effects on the 800 by 600 play surface: a shake that shifts the frame down, and a water
 * ripple. The ripple keeps two height maps in waveMap. RippleDrop presses a disc into the current
 * map, RippleStep computes the next state into the other map and swaps the two, and RippleRender
 * shifts each pixel by the local slope. RippleEffect runs frames for at most about two seconds or
 * 100 frames, then redraws the game. InitRipple must size the maps first; every other ripple
 * method returns while the sizes are wrong.
 */
#include <ctime>

#include "core/Mj.h"
#include "display/MjDraw.h"
#include "platform/Clock.h"
#include "platform/Presenter.h"
#include "platform/Random.h"

namespace {
constexpr int W = 800, H = 600;
}

void CMjDraw::ShakeFrame() {
  if (!lpDDSPla) return;
  // The frame moves 20 pixels down; its top rows stay as they were.
  pf::gdiCopy(lpDDSPla, 0, 20, W, 580, lpDDSPla, 0, 0);
  Present();
  pf::sleepMs(100);
}

int CMjDraw::InitRipple() {
  for (auto& m : waveMap) m.assign(static_cast<size_t>(W) * H, 0);
  nWaveCur = 0;
  // Drops go along y 300 at x 0 to 720. The first drop, at x 0, fails the edge check, so nine
  // discs form.
  for (int i = 0; i < 10; ++i) RippleDrop(i * 80, 300, 3, 128);
  return 1;
}

void CMjDraw::RippleDrop(int x, int y, int radius, int depth) {
  if (waveMap[nWaveCur].size() != static_cast<size_t>(W) * H) return;
  // The whole disc must fit on the screen.
  if (x + radius > W || y + radius > H || x - radius < 0 || y - radius < 0) return;
  int16_t* cur = waveMap[nWaveCur].data();
  for (int py = y - radius; py < y + radius; ++py)
    for (int px = x - radius; px < x + radius; ++px)
      if ((px - x) * (px - x) + (py - y) * (py - y) < radius * radius)
        cur[py * W + px] = static_cast<int16_t>(-depth);
}

void CMjDraw::RippleStep() {
  if (waveMap[0].size() != static_cast<size_t>(W) * H || waveMap[1].size() != waveMap[0].size()) return;
  const int16_t* cur = waveMap[nWaveCur].data();
  int16_t* prev = waveMap[1 - nWaveCur].data();
  // The first and last rows are skipped so i - W and i + W stay inside. Pixels at the left and
  // right edges read their neighbours from the next and previous rows.
  for (int i = W; i < W * (H - 1); ++i) {
    int32_t sum = cur[i - 1] + cur[i + 1] + cur[i - W] + cur[i + W];
    // Half the neighbour sum minus the older value gives the new height. It is written over the
    // older map, and v - (v >> 5) takes away 1/32 of it each step.
    int16_t v = static_cast<int16_t>((sum >> 1) - prev[i]);
    prev[i] = static_cast<int16_t>(v - (v >> 5));
  }
  nWaveCur = 1 - nWaveCur;
}

void CMjDraw::RippleRender(LPDIRECTDRAWSURFACE source, LPDIRECTDRAWSURFACE target) {
  if (!source || !target || waveMap[nWaveCur].size() != static_cast<size_t>(W) * H) return;
  DDSURFACEDESC sd, td;
  if (source->Lock(nullptr, &sd, DDLOCK_WAIT) != DD_OK) return;
  if (target->Lock(nullptr, &td, DDLOCK_WAIT) != DD_OK) {
    source->Unlock();
    return;
  }
  int bpp = static_cast<int>(sd.ddpfPixelFormat.dwRGBBitCount / 8);
  if (bpp == static_cast<int>(td.ddpfPixelFormat.dwRGBBitCount / 8) && sd.dwWidth >= W && sd.dwHeight >= H &&
      td.dwWidth >= W && td.dwHeight >= H) {
    const int16_t* cur = waveMap[nWaveCur].data();
    auto* s = static_cast<const uint8_t*>(sd.lpSurface);
    auto* t = static_cast<uint8_t*>(td.lpSurface);
    for (int y = 1; y < H - 1; ++y) {
      for (int x = 0; x < W; ++x) {
        int i = y * W + x;
        // The source pixel is shifted by the slope. Example: heights 10 above and 4 below read
        // from 6 rows lower.
        int sy = y + (cur[i - W] - cur[i + W]);
        int sx = x + (cur[i - 1] - cur[i + 1]);
        // Pixels whose shifted source lies off the screen keep the target's old value.
        if (sy < 0 || sy >= H || sx < 0 || sx >= W) continue;
        const uint8_t* from = s + static_cast<size_t>(sy) * sd.lPitch + sx * bpp;
        uint8_t* to = t + static_cast<size_t>(y) * td.lPitch + x * bpp;
        for (int k = 0; k < bpp; ++k) to[k] = from[k];
      }
    }
  }
  target->Unlock();
  source->Unlock();
}

void CMjDraw::RippleFrame() {
  // One disc at a random point; near an edge it makes none.
  int r1 = pf::rand();
  // The random value is scaled by 1/32767 to the screen size.
  int y = static_cast<int>(r1 / 32767.0 * 600);
  int r2 = pf::rand();
  int x = static_cast<int>(r2 / 32767.0 * 800);
  RippleDrop(x, y, 3, 128);
  RippleStep();
  RippleRender(lpDDSPla, lpDDSWave);
  if (!lpDDSPrimary || !lpDDSWave) return;
  bShowAll = 1;  // the screen shows the ripple, not the last frame
  pf::HWND hwnd = lpDDClipper ? lpDDClipper->window() : nullptr;
  int ox = hwnd ? hwnd->x() : 0, oy = hwnd ? hwnd->y() : 0;
  RECT dst{ox, oy, ox + W, oy + H};
  if (bWindowed && !bScreen565 && lpDDSSame) {
    pf::gdiCopy(lpDDSSame, 0, 0, W, H, lpDDSWave, 0, 0);
    lpDDSPrimary->Blt(&dst, lpDDSSame, nullptr, DDBLT_WAIT);
  } else {
    lpDDSPrimary->Blt(&dst, lpDDSWave, nullptr, DDBLT_WAIT);
  }
}

void CMjDraw::RippleEffect() {
  std::time_t start = pf::timeNow();
  for (int frame = 0; frame < 100; ++frame) {
    RippleFrame();
    // The elapsed time is measured in whole seconds, so the loop stops once more than two have
    // passed.
    if (pf::timeNow() - start > 2) break;
  }
  if (pGame) pGame->Redraw();
}
