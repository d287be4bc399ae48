#pragma once
#include <cstdint>
#include <string>

#include "ui/BitForm.h"
#include "ui/DxEdit.h"

// The in-game screens, as the game object creates, shows and steps them. Their drawing and mouse
// handling come with each screen; until then a screen opens its scene and takes no clicks.

class CScoreForm final : public CBitForm {
 public:
  CScoreForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {}
  void Show() override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
  void OnKeyDown(uint16_t) {}  // Space hides the sheet while held: comes with the score sheet
  void OnKeyUp(uint16_t) {}
};

class CWelComForm final : public CBitForm {
 public:
  explicit CWelComForm(CMj* owner);
  void Show() override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
  void RefreshSlots() {}     // the slots' files and load buttons: comes with the slot screen
  int32_t nCurrentSlot = 1;  // 1 to 5: the slot the running game is saved to
};

class CSetForm final : public CBitForm {
 public:
  CSetForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {}
  void Show() override;
  void Hide() override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
  uint8_t nReturnScene = 0;  // the scene to go back to
};

class CNewGameDlg final : public CBitForm {
 public:
  CNewGameDlg(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {}
  void Show() override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
};

class CInputNameDlg final : public CBitForm {
 public:
  explicit CInputNameDlg(CMj* owner);
  ~CInputNameDlg();
  void Show() override;
  void Hide() override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
  void OnChar(uint8_t) {}  // typed bytes go to the name box: comes with the name dialog
  CDxEdit* pNameEdit = nullptr;
};

class CItemForm final : public CBitForm {
 public:
  CItemForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {}
  void Show() override;
  void Hide() override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
};

// The title menu. Its animation is stepped by the game's menu timer.
class CModeForm final : public CBitForm {
 public:
  explicit CModeForm(CMj* owner);
  void Show() override;
  void Hide() override {}
  void SetPos(int x, int y) override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }

  int32_t nFrame = 0;  // 0 to 11
  int32_t nHold = 0;   // ticks spent on the last frame
  int32_t nTick = 0;   // ticks since the last step
  uint8_t bLogoPhase = 1;
};

class CShowMessageForm final : public CBitForm {
 public:
  CShowMessageForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {}
  std::string strText;  // the message; callers write it before Show
  void Show() override;
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
};

class CInfoForm final : public CBitForm {
 public:
  CInfoForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {}
  void Show() override {}
  int MouseDown(int, int) override { return -1; }
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
};

extern CScoreForm* pScoreForm;
extern CWelComForm* pWelComForm;
extern CSetForm* pSetForm;
extern CNewGameDlg* pNewGameDlg;
extern CInputNameDlg* pInputNameDlg;
extern CItemForm* pItemForm;
extern CModeForm* pModeForm;
extern CShowMessageForm* pShowMessageForm;
extern CInfoForm* pInfoForm;
