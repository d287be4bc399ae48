#pragma once
#include <cstdint>
#include <string>

#include "core/MjPorts.h"
#include "ui/BitForm.h"
#include "ui/DxEdit.h"
#include "ui/ShowMessageForm.h"

#include "ui/InputNameForm.h"
#include "ui/ItemForm.h"
#include "ui/ModeForm.h"
#include "ui/NewGameDlg.h"
#include "ui/ScoreForm.h"
#include "ui/SetForm.h"
#include "ui/WelComForm.h"

// The message overlay and the info form; the other screens have files of their own.

extern CScoreForm* pScoreForm;
extern CWelComForm* pWelComForm;
extern CSetForm* pSetForm;
extern CNewGameDlg* pNewGameDlg;
extern CInputNameDlg* pInputNameDlg;
extern CItemForm* pItemForm;
extern CModeForm* pModeForm;

// The screens as the game object sees them.
class CFormScreens : public IMjScreens {
 public:
  void MakeSound(pf::HWND hwnd) override;
  void MakeScreens(CMj& mj) override;
  void MakeChatBox(CMj& mj) override;
  void FreeAll(CMj& mj) override;
  void ShowModeForm() override;
  void PointerMoved(CMj& mj, int x, int y) override;
  void ShowMessage(const std::string& text) override;
  void ShowScoreSheet() override;
  void FlashGameWindow(pf::HWND hwnd) override;
  int SaveSlot() const override;
  void ShowSaveSlots() override;
  bool BlinkCaret() override;
  bool StepMenuLogo(RECT* part) override;
};
extern CFormScreens formScreens;
// Start-up: the game objects made from now on build and show these screens.
void InstallFormScreens();
