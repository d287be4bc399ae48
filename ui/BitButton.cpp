#include "ui/BitButton.h"

CBitButton::CBitButton(const std::string& picture) : strPicture(picture) {
  // Loading the strip and its colour key belongs to the picture surfaces; until then the button
  // has no size.
}

void CBitButton::SetPos(int x, int y) {
  nX = x;
  nY = y;
}

// Drawing, hover sounds and the hit rules come with the screen widgets.
void CBitButton::Draw() {}
bool CBitButton::MouseDown(int, int) { return false; }
bool CBitButton::MouseMove(int, int) { return false; }
bool CBitButton::MouseUp(int, int) { return false; }

CBitButtonArray::~CBitButtonArray() {
  for (int i = 0; i < nCount; ++i) delete pButton[i];
}

bool CBitButtonArray::Add(const std::string& picture, const std::string& caption) {
  if (nCount >= kMax) return false;
  pButton[nCount] = new CBitButton(picture);
  pButton[nCount]->SetCaption(caption);
  ++nCount;
  return true;
}

void CBitButtonArray::SetPos(int index, int x, int y) {
  if (CBitButton* b = GetButton(index)) b->SetPos(x, y);
}

CBitButton* CBitButtonArray::GetButton(int index) const {
  return index >= 0 && index < nCount ? pButton[index] : nullptr;
}

// The array's drawing and mouse routing come with the screen widgets.
void CBitButtonArray::Draw() {}
int CBitButtonArray::MouseDown(int, int) { return -1; }
int CBitButtonArray::MouseMove(int, int) { return -1; }
int CBitButtonArray::MouseUp(int, int) { return -1; }
