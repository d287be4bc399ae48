#pragma once
#include <cstdint>
#include <string>

// A one-line text box: up to 99 bytes, a blinking caret, a text colour.
class CDxEdit {
 public:
  explicit CDxEdit(const std::string& picture) : strBackground(picture) {}

  void SetPos(int x, int y) {
    nX = x;
    nY = y;
  }
  void Draw() {}                                // comes with the screen widgets
  bool OnChar(uint8_t) { return false; }        // comes with the screen widgets
  bool MouseDown(int, int) { return false; }    // comes with the screen widgets

  std::string strBackground;
  int32_t nX = 0, nY = 0;
  uint8_t bCaret = 1;  // flipped by the caret timer
  char szText[100] = {};
  int32_t nLength = 0;
  uint8_t bVisible = 1;
  uint8_t bFocus = 0;
  uint32_t crText = 0;  // 0x00BBGGRR
  int32_t nMarginLeft = 5, nMarginTop = 5;
};
