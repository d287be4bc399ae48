#pragma once
#include <cstdint>

#include "platform/Text.h"
#include "platform/WinTypes.h"

// The chat text of the online rooms: lines word-wrapped into pages of a fixed rectangle.

class CChatLine {
 public:
  CChatLine(const RECT& rc, COLORREF colour, const char* text, int length);
  ~CChatLine();
  CChatLine(const CChatLine&) = delete;
  CChatLine& operator=(const CChatLine&) = delete;

  COLORREF crColor = 0xFFFFFF;
  CChatLine* pNext = nullptr;
  RECT rc{0, 0, 0, 0};
  char* pText = nullptr;  // a private copy, not zero-terminated
  int nLength = 0;
};

class CChatLineList {
 public:
  ~CChatLineList();
  // A line of the list's rectangle moved down by y, height high.
  CChatLine* Add(const char* text, int length, COLORREF colour, int y, int height);

  CChatLine* pFirst = nullptr;
  CChatLine* pLast = nullptr;
  RECT rc{0, 0, 0, 0};
};

class CChatPage {
 public:
  explicit CChatPage(const RECT& rc);
  // False when the page is full; an empty page takes any text, clipped to its height.
  bool AddText(pf::TextDc& dc, const char* text, int length, COLORREF colour);
  bool IsEmpty() const { return lines.pFirst == nullptr; }

  CChatLineList lines;
  int nNextY = 0;
  RECT rc{0, 0, 0, 0};
  CChatPage* pNext = nullptr;
};

class CChatPageList {
 public:
  ~CChatPageList();
  // The index of the page that took the text.
  int AddText(pf::TextDc& dc, const char* text, int length, COLORREF colour);
  CChatPage* GetPage(int index) const;

  CChatPage* pFirst = nullptr;
  CChatPage* pLast = nullptr;
  int nCount = 0;
  RECT rc{0, 0, 0, 0};
};

class CChatBox {
 public:
  explicit CChatBox(const RECT& rc) { pages.rc = rc; }
  // Measured on the composition surface; the page that took it is shown. False without a surface.
  bool AddText(const char* text, int length, COLORREF colour);
  // The shown page's lines in their colours.
  void Draw();

  CChatPageList pages;
  int nShowPage = 0;
};
