/*
 * A check box that loads a checked and an unchecked picture. It draws the one for its mark, with
 * the caption 4 px right of the checked picture, and flips the mark when Click lands inside.
 */
#include "ui/BitCheckBox.h"

#include "graphics/Picture.h"
#include "platform/Path.h"
#include "platform/Sound.h"
#include "ui/DxText.h"

CBitCheckBox::CBitCheckBox(const std::string& unchecked, const std::string& checked) {
  LoadBmpSurface(checked, &lpChecked, &rcChecked, true);
  SetSurfaceColorKey(&lpChecked);
  LoadBmpSurface(unchecked, &lpUnchecked, &rcUnchecked, true);
  SetSurfaceColorKey(&lpUnchecked);
}

CBitCheckBox::~CBitCheckBox() {
  ForgetSurface(&lpChecked);
  ForgetSurface(&lpUnchecked);
}

bool CBitCheckBox::HitTest(int x, int y) const {
  // Uses the checked picture's size even while the unchecked one is drawn.
  return x > nX && x < nX + rcChecked.right && y > nY && y < nY + rcChecked.bottom;
}

void CBitCheckBox::Draw() {
  if (!bVisible || !lpDDSPla) return;
  LPDIRECTDRAWSURFACE pic = bChecked ? lpChecked : lpUnchecked;
  RECT* rc = bChecked ? &rcChecked : &rcUnchecked;
  if (pic) lpDDSPla->BltFast(nX, nY, pic, rc, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  // The caption keeps the context's own font and colour.
  DrawOnPla([&](pf::TextDc& dc) {
    dc.setBkMode(TRANSPARENT);
    dc.textOut(nX + rcChecked.right + 4, nY + 4, strCaption);
  });
}

bool CBitCheckBox::Click(int x, int y) {
  if (!bEnabled || !bVisible || !HitTest(x, y)) return false;
  pf::playSound(pf::programFolder() + "Wave\\check.wav", pf::kSndFilename | pf::kSndNoDefault | pf::kSndAsync);
  // The sound is started asynchronously before the flip.
  bChecked = !bChecked;
  return true;
}
