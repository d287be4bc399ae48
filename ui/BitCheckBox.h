#pragma once
#include <cstdint>
#include <string>

#include "graphics/DDraw.h"

// A check box drawn from two pictures; the owning screen calls Click from its MouseDown.
class CBitCheckBox {
 public:
  CBitCheckBox(const std::string& unchecked, const std::string& checked);
  ~CBitCheckBox();
  CBitCheckBox(const CBitCheckBox&) = delete;
  CBitCheckBox& operator=(const CBitCheckBox&) = delete;

  void SetPos(int x, int y) {
    nX = x;
    nY = y;
  }
  void Draw();
  // Inside, enabled and visible: the click sound (even with sounds off), the mark flips, true.
  bool Click(int x, int y);
  // Strictly inside the checked picture's rectangle.
  bool HitTest(int x, int y) const;

  LPDIRECTDRAWSURFACE lpChecked = nullptr;
  RECT rcChecked{0, 0, 0, 0};
  LPDIRECTDRAWSURFACE lpUnchecked = nullptr;
  RECT rcUnchecked{0, 0, 0, 0};
  int32_t nX = 0, nY = 0;
  std::string strCaption;
  uint8_t bEnabled = 1;
  uint8_t bVisible = 1;
  uint8_t bChecked = 1;
};
