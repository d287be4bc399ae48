#include "ui/ModeForm.h"

#include "core/Mj.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "graphics/Picture.h"
#include "ui/Forms.h"

uint8_t bAboutShown = 0;

namespace {
// The menu's own pictures, one each for the run.
LPDIRECTDRAWSURFACE lpFigure = nullptr, lpLogo = nullptr, lpAbout = nullptr;
RECT rcFigure, rcLogo, rcAbout;

constexpr int kLogoW = 631, kLogoH = 321, kLogoCols = 3;
constexpr int kFigureW = 438, kFigureH = 366, kFigureCols = 4;

void Blt(int x, int y, LPDIRECTDRAWSURFACE src, const RECT& r) {
  if (lpDDSPla && src) lpDDSPla->BltFast(x, y, src, &r, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
}
}  // namespace

CModeForm::CModeForm(CMj* owner) {
  pOwner = owner;
  LoadJpegSurface("graphic\\ModeForm\\background.jpg", &lpBackground, &rcBackground, true);
  LoadJpegSurface("Graphic\\ModeForm\\renwu.jpg", &lpFigure, &rcFigure, true);
  LoadJpegSurface("Graphic\\ModeForm\\logo.jpg", &lpLogo, &rcLogo, true);
  LoadJpegSurface("Graphic\\ModeForm\\about.jpg", &lpAbout, &rcAbout, true);
  static const char* const kButtons[] = {"Graphic\\ModeForm\\btexit.bmp",  "Graphic\\ModeForm\\btnet.bmp",
                                         "Graphic\\ModeForm\\btgame.bmp",  "Graphic\\ModeForm\\bthome.bmp",
                                         "Graphic\\ModeForm\\Tessiv.bmp",  "Graphic\\ModeForm\\moregame.bmp"};
  for (const char* p : kButtons) buttons.Add(pf::programFolder() + p, "");
  SetPos(0, 0);
}

CModeForm::~CModeForm() {
  ForgetSurface(&lpFigure);
  ForgetSurface(&lpLogo);
  ForgetSurface(&lpAbout);
}

void CModeForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  // Fixed screen points, whatever the menu's own position.
  static const int kPoints[][2] = {{616, 545}, {616, 508}, {616, 391}, {616, 470}, {316, 271}, {616, 431}};
  for (int i = 0; i < 6; ++i) buttons.SetPos(i, kPoints[i][0], kPoints[i][1]);
}

void CModeForm::Show() {
  if (CBitButton* b = buttons.GetButton(MODE_HIDDEN)) b->bVisible = 0;
  nCurrentScene = SCENE_MENU;
  if (pOwner) pOwner->Redraw();
}

void CModeForm::Draw() {
  if (bAboutShown) {
    Blt(0, 0, lpAbout, rcAbout);
    return;
  }
  Blt(0, 0, lpBackground, rcBackground);
  if (bLogoPhase) {
    int col = nFrame % kLogoCols, row = nFrame / kLogoCols;
    RECT r{kLogoW * col, kLogoH * row, kLogoW * (col + 1), kLogoH * (row + 1)};
    Blt(0, 0, lpLogo, r);
  } else {
    int col = nFrame % kFigureCols, row = nFrame / kFigureCols;
    RECT r{kFigureW * col, kFigureH * row, kFigureW * (col + 1), kFigureH * (row + 1)};
    Blt(10, 223, lpFigure, r);
  }
  buttons.Draw();
}

int CModeForm::MouseDown(int x, int y) {
  if (bAboutShown) {
    bAboutShown = 0;
    if (pOwner) pOwner->Redraw();
  }
  return ButtonMouseDown(x, y);
}

int CModeForm::MouseMove(int x, int y) {
  return ButtonMouseMove(x, y);
}

int CModeForm::MouseUp(int x, int y) {
  int index = buttons.MouseUp(x, y);
  switch (index) {
    case MODE_QUIT:
      pf::postMessage(hMainWnd, pf::WM_CLOSE, 0, 0);
      break;
    case MODE_ABOUT:
      bAboutShown = 1;
      if (pOwner) pOwner->Redraw();
      break;
    case MODE_PLAY:
      if (pWelComForm) pWelComForm->Show();
      break;
    case MODE_HOME:
      if (pOwner) {
        pOwner->Redraw();
        pOwner->OpenWebPage("/?zaru");
      }
      break;
    case MODE_HIDDEN:
      if (pOwner) pOwner->Redraw();
      break;
    case MODE_SETTINGS:
      if (pSetForm) pSetForm->Show();
      if (pOwner) pOwner->Redraw();
      break;
    default:
      break;
  }
  return index;
}
