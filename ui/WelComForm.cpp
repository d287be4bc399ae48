/*
 * Runs the save-slot screen. Five new-game buttons, a close button and five load buttons are added
 * in that order, so their indices match the enum. RefreshSlots checks which slot files exist and
 * enables only the matching load buttons. A new game in an empty slot goes straight to the table
 * and the name dialog, while an occupied slot asks first through the new-game dialog. A load
 * switches to the table only when it succeeds.
 */
#include "ui/WelComForm.h"

#include <string>

#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/Path.h"
#include "ui/DxSound.h"
#include "ui/Forms.h"

// For example, SlotPath(3) gives the program folder followed by Save\3.cmj.
std::string SlotPath(int slot) { return pf::programFolder() + "Save\\" + std::to_string(slot) + ".cmj"; }

CWelComForm::CWelComForm(CMj* owner) {
  pOwner = owner;
  LoadJpegSurface("graphic\\LoadForm\\background.jpg", &lpBackground, &rcBackground, true);
  const std::string dir = pf::programFolder();
  // The order of these Add calls fixes the button indices that MouseUp compares against.
  for (int i = 0; i < 5; ++i) buttons.Add(dir + "Graphic\\LoadForm\\newgame.bmp", "");
  buttons.Add(dir + "Graphic\\LoadForm\\close.bmp", "");
  for (int i = 0; i < 5; ++i) buttons.Add(dir + "Graphic\\LoadForm\\load.bmp", "");
  // Button positions are screen coordinates rather than offsets, so the form sits at 0,0.
  SetPos(0, 0);
  RefreshSlots();
}

void CWelComForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  // The last row of each column sits 22 pixels below the one before, the others 24.
  static const int kNewY[5] = {239, 263, 287, 311, 333};
  static const int kLoadY[5] = {237, 261, 285, 309, 333};
  for (int i = 0; i < 5; ++i) {
    buttons.SetPos(WELCOM_NEW + i, 472, kNewY[i]);
    buttons.SetPos(WELCOM_LOAD + i, 293, kLoadY[i]);
  }
  buttons.SetPos(WELCOM_CLOSE, 365, 373);
}

void CWelComForm::RefreshSlots() {
  for (int n = 1; n <= 5; ++n) {
    bool exists = pf::fileExists(SlotPath(n));
    bOccupied[n - 1] = exists ? 1 : 0;
    CBitButton* b = buttons.GetButton(WELCOM_LOAD + n - 1);
    if (!b) continue;
    // An empty slot's load button is blank and disabled.
    b->SetCaption(exists ? "进度" + std::to_string(n) : "");
    b->bEnabled = exists ? 1 : 0;
  }
}

void CWelComForm::Show() {
  nCurrentScene = SCENE_SLOTS;
  if (pOwner) {
    pOwner->Redraw();
    if (pOwner->IsMusicOn()) pOwner->StopMusic();
  }
}

void CWelComForm::Hide() {
  CBitForm::Hide();
  if (pDxSound) pDxSound->StopMenuWave();
  if (pOwner && pOwner->IsMusicOn()) pOwner->SetMusicOn();
}

int CWelComForm::MouseDown(int x, int y) {
  return ButtonMouseDown(x, y);
}

int CWelComForm::MouseMove(int x, int y) {
  return ButtonMouseMove(x, y);
}

int CWelComForm::MouseUp(int x, int y) {
  int index = buttons.MouseUp(x, y);
  if (index >= WELCOM_NEW && index < WELCOM_NEW + 5) {
    int slot = index - WELCOM_NEW + 1;
    // The slot is recorded before either path, so both a direct start and the dialog's OK save to
    // it.
    nCurrentSlot = slot;
    // This reads the flags from the last RefreshSlots, not the disk.
    if (!bOccupied[slot - 1]) {
      nCurrentScene = SCENE_TABLE;
      Hide();
      if (pOwner) {
        pOwner->ResetTable();
        pOwner->Redraw();
      }
      if (pInputNameDlg) pInputNameDlg->Show();
    } else if (pNewGameDlg) {
      pNewGameDlg->Show();
    }
  } else if (index == WELCOM_CLOSE) {
    if (pModeForm) pModeForm->Show();
  } else if (index >= WELCOM_LOAD && index < WELCOM_LOAD + 5) {
    int slot = index - WELCOM_LOAD + 1;
    // The disk is checked again here, so a file deleted since the last refresh is not loaded.
    if (pf::fileExists(SlotPath(slot)) && pOwner) {
      nCurrentSlot = slot;
      if (pOwner->LoadGame(SlotPath(slot))) {
        nCurrentScene = SCENE_TABLE;
        Hide();
      }
      // A redraw happens even when the load fails, which leaves the slot screen in place.
      pOwner->Redraw();
    }
  }
  return index;
}
