/*
 * A slider whose thumb picture sits at nLeft + nStep × nValue on the track. A press on the thumb
 * grabs it, and each later move turns the mouse x into a value until MouseUp lets go.
 */
#include "ui/DxTrackBar.h"

#include <algorithm>

#include "graphics/Picture.h"

CDxTrackBar::CDxTrackBar(const std::string& thumb) {
  LoadBmpSurface(thumb, &lpThumb, &rcThumb, true);
  SetSurfaceColorKey(&lpThumb);
  nHeight = rcThumb.bottom;
}

CDxTrackBar::~CDxTrackBar() { ForgetSurface(&lpThumb); }

void CDxTrackBar::SetRange(int left, int right, int top) {
  nLeft = left;
  nRight = right;
  nTop = top;
  // A thumb too wide for its track would give a step of 0 and a division by it on every drag.
  nStep = std::max(1, (right - left - rcThumb.right) / nMax);
}

bool CDxTrackBar::HitTest(int x, int y) const {
  const int x0 = ThumbX();
  return x > x0 && x < x0 + rcThumb.right && y > nTop && y < nTop + rcThumb.bottom;
}

bool CDxTrackBar::MouseDown(int x, int y) {
  // Every press sets the grab afresh, so a press off the thumb releases it.
  bGrabbed = HitTest(x, y) ? 1 : 0;
  return bGrabbed;
}

bool CDxTrackBar::MouseMove(int x, int) {
  if (!bGrabbed) return false;
  if (x > nLeft && x < nRight) {
    // Example: with nLeft 100 and nStep 10, x 157 gives value 5; outside the track the value snaps
    // to 0 or nMax.
    const int v = (x - nLeft) / nStep;
    if (v == nValue) return false;
    nValue = std::min(v, nMax);
    return true;
  }
  if (x < nLeft && nValue != 0) {
    nValue = 0;
    return true;
  }
  if (x > nRight && nValue != nMax) {
    nValue = nMax;
    return true;
  }
  return false;
}

void CDxTrackBar::Draw() {
  if (!lpDDSPla || !lpThumb) return;
  lpDDSPla->BltFast(ThumbX(), nTop, lpThumb, &rcThumb, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}
