/*
 * Asks whether a new game may replace an occupied save slot. The keyed BMP sets the dialog's size
 * and centring, and the PNG is what gets drawn at the form's position. Two buttons sit at fixed
 * offsets from that position. OK resets the table and opens the name dialog, while Cancel only
 * hides the dialog.
 */
#include "ui/NewGameDlg.h"

#include "CxImage/CxImage.h"
#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/Path.h"
#include "ui/DxText.h"
#include "ui/Forms.h"

CNewGameDlg::CNewGameDlg(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {
  SetSurfaceColorKey(&lpBackground);
  const std::string dir = pf::programFolder();
  pImage = new CxImage();
  pImage->Load((dir + "graphic\\MessageBox\\background.png").c_str(), CXIMAGE_FORMAT_PNG);
  buttons.Add(dir + "Graphic\\MessageBox\\queding.bmp", "");
  buttons.Add(dir + "Graphic\\MessageBox\\quxiao.bmp", "");
  // This centres the dialog on an 800 by 600 screen; for a 250 by 120 picture it lands at (275,
  // 240). It runs after both buttons are added, so the override can place them.
  SetPos((800 - rcBackground.right) / 2, (600 - rcBackground.bottom) / 2);
}

CNewGameDlg::~CNewGameDlg() { delete pImage; }

void CNewGameDlg::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  // Both buttons are offsets from the form, so moving the form carries them with it.
  buttons.SetPos(NEWGAME_OK, x + 41, y + 76);
  buttons.SetPos(NEWGAME_CANCEL, x + 135, y + 76);
}

void CNewGameDlg::Draw() {
  DrawOnPla([&](pf::TextDc& dc) {
    // If the PNG failed to load, nothing is drawn here, but the buttons still are.
    if (pImage->IsValid()) pImage->Draw(&dc, nX, nY);
  });
  buttons.Draw();
}

void CNewGameDlg::Show() {
  nCurrentScene = SCENE_NEW_GAME;
  if (pOwner) pOwner->Redraw();
}

void CNewGameDlg::Hide() {
  nCurrentScene = SCENE_SLOTS;
  if (pOwner) pOwner->Redraw();
}

int CNewGameDlg::MouseDown(int x, int y) {
  return ButtonMouseDown(x, y);
}

int CNewGameDlg::MouseMove(int x, int y) {
  return ButtonMouseMove(x, y);
}

int CNewGameDlg::MouseUp(int x, int y) {
  int index = buttons.MouseUp(x, y);
  if (index == NEWGAME_OK) {
    // The slot's old file stays until the new game is first saved over it.
    nCurrentScene = SCENE_TABLE;
    Hide();
    if (pOwner) {
      pOwner->ResetTable();
      pOwner->Redraw();
    }
    // The name dialog opens only after the table has been reset and redrawn.
    if (pInputNameDlg) pInputNameDlg->Show();
  } else if (index == NEWGAME_CANCEL) {
    Hide();
  }
  return index;
}
