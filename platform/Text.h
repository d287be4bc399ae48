#pragma once
#include <cstdint>
#include <string>

#include "platform/Dc.h"
#include "platform/Font.h"
#include "platform/WinTypes.h"

// The text flags and background modes the game uses.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
// Flags of our own, in bits the window system leaves unused.
// A line wider than the rectangle starts at its left edge whatever the alignment and ends with its
// last whole character that fits: a name keeps its start and nothing of it passes the right edge.
constexpr unsigned DT_CUTEND = 0x01000000;
// With DT_WORDBREAK, lines break only at blanks: what stands between two blanks stays together.
constexpr unsigned DT_BLANKBREAK = 0x02000000;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

namespace pf {

// A device context that also draws text: a selected font, text and background colours and a
// background mode. Fresh as the window system hands one out: the 12 px font, opaque mode, black
// text on white. Text is GBK bytes; y is the top of the character cell.
class TextDc : public Dc {
 public:
  using Dc::Dc;

  void selectFont(const LogFont& lf) { font_ = &Font::get(lf); }
  const Font& font() const { return *font_; }
  COLORREF setTextColor(COLORREF c);
  COLORREF setBkColor(COLORREF c);
  int setBkMode(int mode);
  int bkMode() const { return bkMode_; }

  // Draws n bytes in one line; every byte is drawn, control bytes as the fallback box. In opaque
  // mode the text's extent, one cell high, is filled with the background colour first.
  bool textOut(int x, int y, const char* text, int n);
  bool textOut(int x, int y, const std::string& s) { return textOut(x, y, s.data(), static_cast<int>(s.size())); }

  // Draws n bytes (n < 0: up to the terminator) into r by the flags: lines split at CR and LF,
  // with DT_WORDBREAK also after blanks and between double-byte characters, except that a mark
  // closing a phrase never starts a line and the last line never holds one character alone (the
  // character before comes down with it); "&x" underlines x and "&&" is "&" unless DT_NOPREFIX;
  // clipped to r unless DT_NOCLIP. With DT_CALCRECT nothing is drawn and r's right and bottom are
  // set to fit the text. Returns the height of the text.
  int drawText(const char* text, int n, RECT& r, unsigned flags);
  int drawText(const std::string& s, RECT& r, unsigned flags) {
    return drawText(s.data(), static_cast<int>(s.size()), r, flags);
  }

  // Width in pixels of n bytes on one line in the selected font (no prefix handling).
  int textWidth(const char* text, int n) const;
  // How many of the n bytes make the longest run of whole characters at most width pixels wide.
  int fitBytes(const char* text, int n, int width) const;

 private:
  struct Clip {
    int left, top, right, bottom;
  };
  void plot(int x, int y, COLORREF c, const Clip* clip);

  const Font* font_ = &Font::get(LogFont{});
  COLORREF text_ = RGB(0, 0, 0);
  COLORREF bk_ = RGB(255, 255, 255);
  int bkMode_ = OPAQUE;
};

}  // namespace pf
