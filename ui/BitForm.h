#pragma once
#include <cstdint>
#include <string>

#include "core/MjIds.h"
#include "graphics/DDraw.h"
#include "ui/BitButton.h"

class CMj;

// While 1 the message overlay is drawn last and takes every mouse event.
extern uint8_t bShowMessage;

// The base of the program-drawn screens. Each screen is held and deleted through a pointer of its
// own class, never through this base, so the destructor need not be virtual.
class CBitForm {
 public:
  // No picture: the derived screen sets its owner and loads its own background.
  CBitForm() = default;
  // Loads the background (recorded, no colour key: backgrounds are opaque).
  CBitForm(const std::string& picture, CMj* owner);
  ~CBitForm();
  CBitForm(const CBitForm&) = delete;
  CBitForm& operator=(const CBitForm&) = delete;

  // The background at the position, then the buttons.
  virtual void Draw();
  // Back to the table, redrawn.
  virtual void Hide();
  virtual void SetPos(int x, int y);
  virtual void Reserved() {}
  virtual void Show() = 0;
  virtual int MouseDown(int x, int y) = 0;
  virtual int MouseMove(int x, int y) = 0;
  virtual int MouseUp(int x, int y) = 0;

  std::string strBackground;  // the background picture's path; empty for none
  LPDIRECTDRAWSURFACE lpBackground = nullptr;
  RECT rcBackground{0, 0, 0, 0};
  int32_t nX = 0, nY = 0;
  int32_t nSavedX = 0, nSavedY = 0;
  CBitButtonArray buttons;
  CMj* pOwner = nullptr;
  uint8_t bDragging = 0;
  int32_t nPressX = 0, nPressY = 0;

 protected:
  // The button array's answer to the mouse; a button hit redraws the frame.
  int ButtonMouseDown(int x, int y);
  int ButtonMouseMove(int x, int y);
};
