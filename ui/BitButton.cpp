/*
 * Picture buttons and an owning array of them. Each button loads its five-frame strip once, then
 * draws from its hover, press and enabled flags, which the mouse calls change. A click is a press
 * inside followed by a release inside. The array passes each mouse call to its buttons in index
 * order and answers with an index, or -1.
 */
#include "ui/BitButton.h"

#include "graphics/Picture.h"
#include "ui/DxSound.h"
#include "ui/DxText.h"

namespace {
constexpr int kEffectHover = 6;  // move.wav
constexpr int kFadeLevel = 50;   // a disabled button: frame 0 at 50 of 256
}  // namespace

// LoadBmpSurface fills rcPicture, so a 100 x 20 strip gives frames 20 px wide.
CBitButton::CBitButton(const std::string& picture) : strPicture(picture) {
  LoadBmpSurface(picture, &lpPicture, &rcPicture, true);
  SetSurfaceColorKey(&lpPicture);
}

// Drops the picture's entry with the surface, so no later reload writes through a member that is
// gone.
CBitButton::~CBitButton() { ForgetSurface(&lpPicture); }

void CBitButton::SetPos(int x, int y) {
  nX = x;
  nY = y;
}

bool CBitButton::HitTest(int x, int y) const {
  // With nX = 100 and 20 px frames, x = 100 and x = 120 miss, and 101 to 119 hit.
  return x > nX && x < nX + FrameWidth() && y > nY && y < nY + Height();
}

void CBitButton::Draw() {
  if (!bVisible || !lpDDSPla) return;
  const int w = FrameWidth(), h = Height();
  if (lpPicture) {
    if (!bEnabled) {
      AlphaBltSurface(lpPicture, nX, nY, 0, 0, w, h, kFadeLevel);
    } else {
      // A button that is pressed but has the mouse moved off it still draws frame 0.
      const int frame = bPressed && bHover ? 2 : (bHover ? 1 : 0);
      RECT src{frame * w, 0, frame * w + w, h};
      lpDDSPla->BltFast(nX, nY, lpPicture, &src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
  }
  DrawOnPla([&](pf::TextDc& dc) {
    dc.selectFont(pf::iconTitleFont());
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(RGB(255, 255, 255));
    dc.textOut(nX + 8, nY + 1, strCaption);
    // Left out when the tip would reach the top edge, as at nY = 16.
    if (bHover && nY - 16 > 0) {
      dc.setBkMode(OPAQUE);
      dc.setBkColor(RGB(255, 255, 255));
      dc.setTextColor(RGB(0, 0, 0));
      dc.textOut(nX, nY - 16, strTip);
    }
  });
}

bool CBitButton::MouseDown(int x, int y) {
  if (!bEnabled || !bVisible) return false;
  if (!HitTest(x, y)) return false;
  bPressed = 1;
  return true;
}

bool CBitButton::MouseUp(int x, int y) {
  if (!bEnabled || !bVisible) return false;
  const bool click = bPressed && HitTest(x, y);
  // Cleared either way, so a release outside cancels the press.
  bPressed = 0;
  return click;
}

bool CBitButton::MouseMove(int x, int y) {
  if (!bEnabled || !bVisible) return false;
  if (HitTest(x, y)) {
    // True only when the hover changes, so further moves inside answer false.
    if (bHover) return false;
    bHover = 1;
    if (pDxSound) pDxSound->PlayEffect(kEffectHover);
    return true;
  }
  if (!bHover) return false;
  bHover = 0;
  return true;
}

CBitButtonArray::~CBitButtonArray() {
  for (int i = 0; i < nCount; ++i) delete pButton[i];
}

bool CBitButtonArray::Add(const std::string& picture, const std::string& caption) {
  if (nCount >= kMax) return false;
  CBitButton* b = new CBitButton(picture);
  b->SetPos(0, 0);
  b->SetCaption(caption);
  pButton[nCount++] = b;
  return true;
}

void CBitButtonArray::SetPos(int index, int x, int y) {
  if (CBitButton* b = GetButton(index)) b->SetPos(x, y);
}

void CBitButtonArray::Draw() {
  for (int i = 0; i < nCount; ++i) pButton[i]->Draw();
}

int CBitButtonArray::MouseDown(int x, int y) {
  for (int i = 0; i < nCount; ++i)
    if (pButton[i]->MouseDown(x, y)) return i;
  return -1;
}

int CBitButtonArray::MouseMove(int x, int y) {
  for (int i = 0; i < nCount; ++i)
    if (pButton[i]->MouseMove(x, y)) return i;
  return -1;
}

int CBitButtonArray::MouseUp(int x, int y) {
  int clicked = -1;
  for (int i = 0; i < nCount; ++i)
    if (pButton[i]->MouseUp(x, y)) clicked = i;
  return clicked;
}
