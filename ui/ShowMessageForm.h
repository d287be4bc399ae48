#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"
#include "ui/BitForm.h"

class CxImage;

// While 1 the info form is drawn over the frame; nothing in the game sets it.
extern uint8_t bShowInfo;

// The game's own message box: a centred picture, a text of a few lines and OK, drawn over
// whatever the screen shows and taking every mouse event until OK is clicked. It is not a scene:
// the message flag opens it.
class CShowMessageForm final : public CBitForm {
 public:
  // picture: the BMP that gives the box its size; the body drawn is the PNG beside it.
  CShowMessageForm(const std::string& picture, CMj* owner);
  ~CShowMessageForm();

  void Draw() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;

  std::string strText;  // the message; callers write it before Show
  CxImage* pImage = nullptr;
};

// A second message box with white text, made and deleted with the game but never shown.
class CInfoForm final : public CBitForm {
 public:
  CInfoForm(const std::string& picture, CMj* owner);

  void Draw() override;
  void Hide() override;
  void SetPos(int x, int y) override { CBitForm::SetPos(x, y); }
  void Show() override;
  // The box takes every mouse event and changes nothing.
  int MouseDown(int, int) override { return 1; }
  int MouseMove(int, int) override { return 1; }
  int MouseUp(int, int) override { return 1; }

  std::string strText;
};

// Draws the player's attention to the window when it is the human's turn: nothing while the
// program has the focus and the window is not minimised, else its taskbar entry flashes until
// the window comes to the front.
void FlashGameWindow(pf::HWND hwnd);

extern CShowMessageForm* pShowMessageForm;
extern CInfoForm* pInfoForm;
