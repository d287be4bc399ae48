/*
 * Provides two message boxes and the globals that open them. The message box draws its PNG body,
 * an OK button and word-wrapped black text, and it closes by clearing bShowMessage when OK is
 * released. The info box blits its keyed BMP with white text and is shown and hidden through
 * bShowInfo. Both are centred from their picture size.
 */
#include "ui/ShowMessageForm.h"

#include "CxImage/CxImage.h"
#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/Path.h"
#include "ui/DxText.h"

CShowMessageForm* pShowMessageForm = nullptr;
CInfoForm* pInfoForm = nullptr;
uint8_t bShowInfo = 0;

namespace {
// Centred on the box picture's size.
void Centre(CBitForm& form) {
  // For a 240 by 110 picture, this gives a position of (280, 245).
  form.SetPos((800 - form.rcBackground.right) / 2, (600 - form.rcBackground.bottom) / 2);
}
}  // namespace

CShowMessageForm::CShowMessageForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {
  SetSurfaceColorKey(&lpBackground);
  pImage = new CxImage;
  pImage->Load((pf::programFolder() + "graphic\\ShowMessage\\background.png").c_str(), CXIMAGE_FORMAT_PNG);
  buttons.Add(pf::programFolder() + "Graphic\\ShowMessage\\queding.bmp", "");
  Centre(*this);
}

CShowMessageForm::~CShowMessageForm() { delete pImage; }

void CShowMessageForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  buttons.SetPos(0, x + 80, y + 76);
}

void CShowMessageForm::Draw() {
  if (!lpDDSPla) return;
  pf::Dc* dc = nullptr;
  // If GetDC fails, the body is skipped, but the button and the text are still drawn.
  if (pImage && lpDDSPla->GetDC(&dc) == DD_OK) {
    pImage->Draw(dc, nX, nY);
    lpDDSPla->ReleaseDC(dc);
  }
  buttons.Draw();
  DrawOnPla([&](pf::TextDc& t) {
    t.selectFont(SongTi());
    t.setBkMode(TRANSPARENT);
    t.setTextColor(RGB(0, 0, 0));
    // The text wraps inside a 200 by 35 box below the top of the picture.
    RECT r{nX + 20, nY + 35, nX + 220, nY + 70};
    t.drawText(strText, r, DT_WORDBREAK);
  });
}

void CShowMessageForm::Show() {
  bShowMessage = 1;
  if (pOwner) pOwner->Redraw();
}

int CShowMessageForm::MouseDown(int x, int y) {
  const int i = buttons.MouseDown(x, y);
  // A redraw happens only when the press hit the button.
  if (i >= 0 && pOwner) pOwner->Redraw();
  return i;
}

int CShowMessageForm::MouseMove(int x, int y) {
  const int i = buttons.MouseMove(x, y);
  if (i >= 0 && pOwner) pOwner->Redraw();
  return i;
}

int CShowMessageForm::MouseUp(int x, int y) {
  const int i = buttons.MouseUp(x, y);
  // Index 0 is the only button, which is OK.
  if (i == 0) {
    bShowMessage = 0;
    if (pOwner) pOwner->Redraw();
  }
  return i;
}

void FlashGameWindow(pf::HWND hwnd) {
  if (!hwnd) return;
  // An active program with a window that is not minimised needs no flash.
  if (pf::applicationActive() && !hwnd->minimized()) return;
  hwnd->flashUntilFocused();
}

CInfoForm::CInfoForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {
  SetSurfaceColorKey(&lpBackground);
  Centre(*this);
}

void CInfoForm::Draw() {
  if (lpDDSPla && lpBackground)
    lpDDSPla->BltFast(nX, nY, lpBackground, &rcBackground, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  buttons.Draw();
  DrawOnPla([&](pf::TextDc& t) {
    t.selectFont(pf::LogFont{-14, 600, false});
    t.setBkMode(TRANSPARENT);
    t.setTextColor(RGB(255, 255, 255));
    RECT r{nX + 20, nY + 15, nX + 225, nY + 50};
    t.drawText(strText, r, DT_WORDBREAK);
  });
}

void CInfoForm::Show() {
  bShowInfo = 1;
  if (pOwner) pOwner->Redraw();
}

void CInfoForm::Hide() {
  bShowInfo = 0;
  if (pOwner) pOwner->Redraw();
}
