#include "ui/Forms.h"

#include "core/Mj.h"
#include "platform/Path.h"

CScoreForm* pScoreForm = nullptr;
CWelComForm* pWelComForm = nullptr;
CSetForm* pSetForm = nullptr;
CNewGameDlg* pNewGameDlg = nullptr;
CInputNameDlg* pInputNameDlg = nullptr;
CItemForm* pItemForm = nullptr;
CModeForm* pModeForm = nullptr;

CFormScreens formScreens;

void CFormScreens::ShowMessage(const std::string& text) {
  if (!pShowMessageForm) return;
  pShowMessageForm->strText = text;
  pShowMessageForm->Show();
}

void CFormScreens::ShowScoreSheet() {
  if (pScoreForm) pScoreForm->Show();
}

void CFormScreens::FlashGameWindow(pf::HWND hwnd) { ::FlashGameWindow(hwnd); }

int CFormScreens::SaveSlot() const { return pWelComForm ? pWelComForm->nCurrentSlot : 1; }

void CFormScreens::ShowSaveSlots() {
  if (!pWelComForm) return;
  pWelComForm->RefreshSlots();
  pWelComForm->Show();
}

bool CFormScreens::BlinkCaret() {
  if (nCurrentScene == SCENE_NAME) {
    if (pInputNameDlg && pInputNameDlg->pNameEdit)
      pInputNameDlg->pNameEdit->bCaret = !pInputNameDlg->pNameEdit->bCaret;
    return true;
  }
  if (nCurrentScene == SCENE_TABLE) {
    if (pMj && pMj->pChatEdit) pMj->pChatEdit->bCaret = !pMj->pChatEdit->bCaret;
    return true;
  }
  return false;
}

bool CFormScreens::StepMenuLogo() {
  CModeForm* menu = pModeForm;
  if (!menu) return false;
  menu->nTick = 0;  // the step threshold is one tick
  ++menu->nFrame;
  if (menu->nFrame < 12) return true;
  menu->nFrame = 11;
  ++menu->nHold;
  if (menu->nHold < 12) return false;  // the last frame holds without a redraw
  menu->bLogoPhase = 0;
  menu->nFrame = 0;
  menu->nHold = 0;
  return true;
}
