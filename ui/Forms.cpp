/*
 * Holds the form screens' global pointers and implements the game object's screen interface over
 * them. InstallFormScreens makes formScreens the active interface. MakeScreens then creates each
 * form with the game as owner, MakeSound and MakeChatBox create the sound object and the chat
 * edit, and FreeAll deletes them all. The other methods pass the game's requests on to the forms
 * and do nothing when a form does not exist. They also step the caret blink and the menu logo
 * animation.
 */
#include "ui/Forms.h"

#include <algorithm>

#include "core/Mj.h"
#include "platform/Path.h"
#include "log/Log.h"
#include "ui/DxSound.h"
#include "ui/Midi.h"

CScoreForm* pScoreForm = nullptr;
CWelComForm* pWelComForm = nullptr;
CSetForm* pSetForm = nullptr;
CNewGameDlg* pNewGameDlg = nullptr;
CInputNameDlg* pInputNameDlg = nullptr;
CItemForm* pItemForm = nullptr;
CModeForm* pModeForm = nullptr;

CFormScreens formScreens;

void InstallFormScreens() { pMjScreens = &formScreens; }

// The sound object is reached through the global pDxSound, which FreeAll deletes.
void CFormScreens::MakeSound(pf::HWND hwnd) { pDxSound = new CDxSound(hwnd); }

void CFormScreens::MakeScreens(CMj& mj) {
  CMj* owner = &mj;
  Log.Trace("New Form Start\n");
  const std::string dir = pf::programFolder();
  pScoreForm = new CScoreForm(dir + "Graphic\\NewStyle\\ScoreForm\\background.bmp", owner);
  pWelComForm = new CWelComForm(owner);
  pSetForm = new CSetForm(dir + "Graphic\\NewStyle\\OptionForm\\background.bmp", owner);
  pNewGameDlg = new CNewGameDlg(dir + "Graphic\\MessageBox\\background.bmp", owner);
  pInputNameDlg = new CInputNameDlg(owner);
  pItemForm = new CItemForm(dir + "Graphic\\itemwin\\bgrnd.bmp", owner);
  pModeForm = new CModeForm(owner);
  pShowMessageForm = new CShowMessageForm(dir + "Graphic\\ShowMessage\\background.bmp", owner);
  pInfoForm = new CInfoForm(dir + "Graphic\\ShowMessage\\background.bmp", owner);
  Log.Trace("New Form ok.\n");
  mj.pMidi = new CMidi(mj.GetWindow());
  Log.Trace("New Midi.\n");
}

void CFormScreens::MakeChatBox(CMj& mj) {
  mj.pChatEdit = new CDxEdit(pf::programFolder() + "Graphic\\input.bmp");
  mj.pChatEdit->bFocus = 1;
  mj.pChatEdit->SetPos(256, 563);
  mj.pChatEdit->crText = 0xFFFFFF;
  mj.pChatEdit->bVisible = 0;
}

void CFormScreens::FreeAll(CMj& mj) {
  delete mj.pChatEdit;
  mj.pChatEdit = nullptr;
  // Each global is cleared before its object goes, so nothing reaches a screen being freed.
  auto drop = [](auto*& global) {
    auto* p = global;
    global = nullptr;
    delete p;
  };
  drop(pScoreForm);
  drop(pWelComForm);
  drop(pSetForm);
  drop(pNewGameDlg);
  drop(pInputNameDlg);
  drop(pItemForm);
  drop(pModeForm);
  drop(pShowMessageForm);
  drop(pInfoForm);
  drop(pDxSound);
  delete mj.pMidi;
  mj.pMidi = nullptr;
}

void CFormScreens::PointerMoved(CMj& mj, int x, int y) { mj.OnMouseMove(x, y); }

void CFormScreens::ShowModeForm() {
  if (pModeForm) pModeForm->Show();
}

void CFormScreens::ShowMessage(const std::string& text) {
  if (!pShowMessageForm) return;
  pShowMessageForm->strText = text;
  pShowMessageForm->Show();
}

void CFormScreens::ShowScoreSheet() {
  if (pScoreForm) pScoreForm->Show();
}

void CFormScreens::FlashGameWindow(pf::HWND hwnd) { ::FlashGameWindow(hwnd); }

// Without the welcome form, slot 1 is reported.
int CFormScreens::SaveSlot() const { return pWelComForm ? pWelComForm->nCurrentSlot : 1; }

void CFormScreens::ShowSaveSlots() {
  if (!pWelComForm) return;
  pWelComForm->RefreshSlots();
  pWelComForm->Show();
}

// Only the name scene returns true; on the table the chat caret still flips, but false is
// returned.
bool CFormScreens::BlinkCaret() {
  if (nCurrentScene == SCENE_NAME) {
    if (pInputNameDlg && pInputNameDlg->pNameEdit)
      pInputNameDlg->pNameEdit->bCaret = !pInputNameDlg->pNameEdit->bCaret;
    return true;
  }
  if (nCurrentScene == SCENE_TABLE) {
    // The table's chat box is never drawn, so its caret changes nothing on the screen.
    if (pMj && pMj->pChatEdit) pMj->pChatEdit->bCaret = !pMj->pChatEdit->bCaret;
  }
  return false;
}

// Example: from frame 0, eleven calls show frames 1 to 11 and report a change. The next eleven
// calls hold frame 11 and return false. The twelfth call ends the logo phase, resets the counters
// and reports the change.
bool CFormScreens::StepMenuLogo(RECT* part) {
  CModeForm* menu = pModeForm;
  if (!menu) return false;
  // What changes is the picture that was shown and the one shown now.
  const RECT before = menu->PictureRect();
  auto changed = [&] {
    const RECT now = menu->PictureRect();
    // The caller gets the union of the old and new picture rectangles, which covers both.
    if (part)
      *part = RECT{std::min(before.left, now.left), std::min(before.top, now.top), std::max(before.right, now.right),
                   std::max(before.bottom, now.bottom)};
    return true;
  };
  menu->nTick = 0;  // the step threshold is one tick
  ++menu->nFrame;
  if (menu->nFrame < 12) return changed();
  menu->nFrame = 11;
  ++menu->nHold;
  if (menu->nHold < 12) return false;  // the last frame holds without a redraw
  menu->bLogoPhase = 0;
  menu->nFrame = 0;
  menu->nHold = 0;
  return changed();
}
