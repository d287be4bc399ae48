#pragma once
#include <cstdint>
#include <string>

#include "graphics/DDraw.h"

// A one-line text box: up to 99 bytes of GBK text, a blinking caret, a text colour.
class CDxEdit {
 public:
  static constexpr int kMaxLength = 99;

  explicit CDxEdit(const std::string& picture);
  ~CDxEdit();
  CDxEdit(const CDxEdit&) = delete;
  CDxEdit& operator=(const CDxEdit&) = delete;

  void SetPos(int x, int y) {
    nX = x;
    nY = y;
  }
  void Draw();
  // The caller keeps to 99 bytes; a longer text is cut there.
  void SetText(const std::string& text);
  // Copies min(n, length) bytes; adds no terminator.
  void GetText(char* dest, int n) const;
  std::string GetText() const { return std::string(szText, static_cast<size_t>(nLength)); }
  // A press inside takes the focus; one outside leaves it as it is.
  bool MouseDown(int x, int y);
  // One byte of a typed character.
  bool OnChar(uint8_t c);
  bool HitTest(int x, int y) const;

  LPDIRECTDRAWSURFACE lpBackground = nullptr;
  RECT rcBackground{0, 0, 0, 0};
  int32_t nX = 0, nY = 0;
  uint8_t bCaret = 1;  // flipped by the caret timer
  char szText[100] = {};
  char szScratch[kMaxLength + 2] = {};  // the text, the caret and a terminator
  int32_t nLength = 0;
  uint8_t bVisible = 1;
  uint8_t bFocus = 0;
  uint32_t crText = 0;  // 0x00BBGGRR
  int32_t nMarginLeft = 5, nMarginTop = 5;
};
