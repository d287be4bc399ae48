#pragma once
#include <cstdint>
#include <string>

#include "core/MjPorts.h"
#include "graphics/DDraw.h"

// A picture button: a strip of five frames of equal width (normal, hovered, pressed, two never
// drawn), a caption drawn on it, visible and enabled flags, and a tooltip shown while hovered.
class CBitButton : public MjButtonFlags {
 public:
  explicit CBitButton(const std::string& picture);
  ~CBitButton();
  CBitButton(const CBitButton&) = delete;
  CBitButton& operator=(const CBitButton&) = delete;

  void SetPos(int x, int y);
  void SetCaption(const std::string& text) { strCaption = text; }
  void Draw();
  bool MouseDown(int x, int y);
  bool MouseMove(int x, int y);
  bool MouseUp(int x, int y);

  int FrameWidth() const { return rcPicture.right / 5; }
  int Height() const { return rcPicture.bottom; }
  // Strictly inside the frame: a point on its border is outside.
  bool HitTest(int x, int y) const;

  std::string strPicture;  // path of the strip (or the name of a resource bitmap)
  LPDIRECTDRAWSURFACE lpPicture = nullptr;
  RECT rcPicture{0, 0, 0, 0};
  int32_t nX = 0, nY = 0;
  uint8_t bHover = 0;
  uint8_t bPressed = 0;
  std::string strCaption;
  std::string strTip;
};

// Up to 50 buttons, owned; mouse results are button indices, -1 for none.
class CBitButtonArray {
 public:
  static constexpr int kMax = 50;

  CBitButtonArray() = default;
  ~CBitButtonArray();
  CBitButtonArray(const CBitButtonArray&) = delete;
  CBitButtonArray& operator=(const CBitButtonArray&) = delete;

  // False when the array is full: a 51st button is not made.
  bool Add(const std::string& picture, const std::string& caption);
  void SetPos(int index, int x, int y);
  CBitButton* GetButton(int index) const { return index >= 0 && index < nCount ? pButton[index] : nullptr; }
  int GetCount() const { return nCount; }
  // In index order: a later button lies over an earlier one.
  void Draw();
  // The first button that took the press or changed its hover; the later ones are not asked.
  int MouseDown(int x, int y);
  int MouseMove(int x, int y);
  // Every button hears the release; the highest index that was clicked.
  int MouseUp(int x, int y);

 private:
  int nCount = 0;
  CBitButton* pButton[kMax] = {};
};
