/*
 * Shared behaviour of the program-drawn screens: Draw blits the background opaque at (nX, nY) with
 * the buttons over it, Hide returns the scene to the table, and the mouse helpers pass events to
 * the button array.
 */
#include "ui/BitForm.h"

#include "core/Mj.h"
#include "graphics/Picture.h"

uint8_t bShowMessage = 0;

CBitForm::CBitForm(const std::string& picture, CMj* owner) : strBackground(picture), pOwner(owner) {
  LoadBmpSurface(picture, &lpBackground, &rcBackground, true);
}

CBitForm::~CBitForm() { ForgetSurface(&lpBackground); }

void CBitForm::Draw() {
  if (lpDDSPla && lpBackground)
    lpDDSPla->BltFast(nX, nY, lpBackground, &rcBackground, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  buttons.Draw();
}

void CBitForm::Hide() {
  nCurrentScene = SCENE_TABLE;
  if (pOwner) pOwner->Redraw();
}

void CBitForm::SetPos(int x, int y) {
  nX = x;
  nY = y;
}

int CBitForm::ButtonMouseDown(int x, int y) {
  int index = buttons.MouseDown(x, y);
  // A negative index means no button reacted, so nothing is redrawn.
  if (index >= 0 && pOwner) pOwner->Redraw();
  return index;
}

int CBitForm::ButtonMouseMove(int x, int y) {
  int index = buttons.MouseMove(x, y);
  if (index >= 0 && pOwner) pOwner->Redraw();
  return index;
}
