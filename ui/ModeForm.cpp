/*
 * Draws and drives the title menu: a full-screen background, an animated picture, six buttons at
 * fixed screen points and an about picture that can cover everything. The picture is first the
 * logo and then the figure, and its frames are cut from a sprite sheet by nFrame and bLogoPhase.
 * DrawPart lets a caller redraw only a changed rectangle, and it gives up when button captions or
 * tips might be touched. MouseUp dispatches on the released button's index.
 */
#include "ui/ModeForm.h"

#include <algorithm>

#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/Presenter.h"
#include "ui/Forms.h"

uint8_t bAboutShown = 0;

namespace {
// The menu's own pictures, one each for the run.
LPDIRECTDRAWSURFACE lpFigure = nullptr, lpLogo = nullptr, lpAbout = nullptr;
RECT rcFigure, rcLogo, rcAbout;

constexpr int kLogoW = 631, kLogoH = 321, kLogoCols = 3;
constexpr int kFigureW = 438, kFigureH = 366, kFigureCols = 4, kFigureX = 10, kFigureY = 223;

// Only the pixels that land inside `clip` are drawn.
void Blt(int x, int y, LPDIRECTDRAWSURFACE src, RECT r, const RECT& clip) {
  if (!lpDDSPla || !src) return;
  // The source rectangle is trimmed by the same amounts as the destination point. Example: a
  // 438-wide figure cell at (10,223) with clip {100,300,200,400} gives cutLeft 90 and cutTop 77.
  // Drawing then starts at (100,300) from 90 and 77 pixels into the cell, and the right and bottom
  // edges are capped to 100 pixels each.
  const int cutLeft = std::max(0, clip.left - x), cutTop = std::max(0, clip.top - y);
  r.left += cutLeft;
  r.top += cutTop;
  x += cutLeft;
  y += cutTop;
  r.right = std::min(r.right, r.left + (clip.right - x));
  r.bottom = std::min(r.bottom, r.top + (clip.bottom - y));
  // Nothing is left to draw when the clip lies wholly beside, above or below the picture.
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The copy ignores any colour key, so the source always lands opaque.
  lpDDSPla->BltFast(x, y, src, &r, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
}

constexpr RECT kWholeFrame{0, 0, pf::kScreenWidth, pf::kScreenHeight};

bool Meet(const RECT& a, const RECT& b) {
  // The comparisons are strict, so rectangles that only share an edge, like {0,0,10,10} and
  // {10,0,20,10}, do not meet.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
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
  // x and y only move the form itself; the buttons always land on these points.
  for (int i = 0; i < 6; ++i) buttons.SetPos(i, kPoints[i][0], kPoints[i][1]);
}

void CModeForm::Show() {
  // This button is hidden again on every Show.
  if (CBitButton* b = buttons.GetButton(MODE_HIDDEN)) b->bVisible = 0;
  nCurrentScene = SCENE_MENU;
  if (pOwner) pOwner->Redraw();
}

void CModeForm::Draw() {
  if (bAboutShown) {
    Blt(0, 0, lpAbout, rcAbout, kWholeFrame);
    return;
  }
  DrawPicture(kWholeFrame);
  buttons.Draw();
}

RECT CModeForm::PictureRect() const {
  if (bLogoPhase) return RECT{0, 0, kLogoW, kLogoH};
  return RECT{kFigureX, kFigureY, kFigureX + kFigureW, kFigureY + kFigureH};
}

void CModeForm::DrawPicture(const RECT& clip) {
  LPDIRECTDRAWSURFACE sheet = bLogoPhase ? lpLogo : lpFigure;
  const RECT& sheetRect = bLogoPhase ? rcLogo : rcFigure;
  const int cols = bLogoPhase ? kLogoCols : kFigureCols;
  const RECT at = PictureRect();
  // Frames run left to right, then down. For the figure (4 columns), frame 5 is column 1, row 1,
  // giving cell {438,366,876,732}. For the logo (3 columns), frame 5 is column 2, row 1, giving
  // cell {1262,321,1893,642}.
  const int w = at.right - at.left, h = at.bottom - at.top, col = nFrame % cols, row = nFrame / cols;
  const RECT cell{w * col, h * row, w * (col + 1), h * (row + 1)};
  // The picture is opaque: under a whole cell of it, nothing of the background shows.
  const bool covered = sheet && cell.right <= sheetRect.right && cell.bottom <= sheetRect.bottom &&
                       clip.left >= at.left && clip.top >= at.top && clip.right <= at.right &&
                       clip.bottom <= at.bottom;
  // The background is drawn first whenever the clip reaches outside the picture or the sheet lacks
  // the whole cell, so the picture is laid over fresh background.
  if (!covered) Blt(0, 0, lpBackground, rcBackground, clip);
  Blt(at.left, at.top, sheet, cell, clip);
}

bool CModeForm::DrawPart(const RECT& part) {
  if (bAboutShown) return false;
  // A button's caption and tip are text that runs to its right and above it: where a shown button
  // comes near the part, the whole menu is drawn.
  for (int i = 0; i < buttons.GetCount(); ++i) {
    const CBitButton* b = buttons.GetButton(i);
    // The strip tested runs from the button's left edge to the screen's right edge, and from 16
    // pixels above its top down to its bottom.
    if (b && b->bVisible && Meet(part, RECT{b->nX, b->nY - 16, pf::kScreenWidth, b->nY + b->Height()})) return false;
  }
  DrawPicture(part);
  return true;
}

int CModeForm::MouseDown(int x, int y) {
  // The press that closes the about picture still goes on to the buttons.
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
      // The close request goes to the main window through the message queue rather than being
      // handled here.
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
        // The page is opened after a redraw has been asked for, so the menu is current when the
        // browser takes over.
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
