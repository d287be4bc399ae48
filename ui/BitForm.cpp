#include "ui/BitForm.h"

#include "core/Mj.h"

uint8_t nCurrentScene = 0;
uint8_t bShowMessage = 0;

CBitForm::CBitForm(const std::string& picture, CMj* owner) : strBackground(picture), pOwner(owner) {
  // The background surface is loaded with the picture surfaces.
}

// The background and the buttons are drawn with the screen widgets.
void CBitForm::Draw() {}

void CBitForm::Hide() {
  nCurrentScene = 0;
  if (pOwner) pOwner->Redraw();
}

void CBitForm::SetPos(int x, int y) {
  nX = x;
  nY = y;
}
