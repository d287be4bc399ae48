/*
 * Chat text is kept as a list of pages, and each page is a list of lines placed inside one fixed
 * rectangle. CChatBox::AddText measures the text on a context over the composition surface.
 * CChatPageList gives it to the last page or opens a new one, and the page records the line's
 * rectangle below the previous line. Draw prints only the lines of the page that nShowPage names,
 * each in its own colour.
 */
#include "ui/ChatBox.h"

#include <cstring>

#include "platform/Font.h"
#include "ui/DxText.h"

CChatLine::CChatLine(const RECT& r, COLORREF colour, const char* text, int length) : crColor(colour), rc(r) {
  // A null text or a non-positive length stores an empty line, and the buffer still gets one byte.
  nLength = text && length > 0 ? length : 0;
  pText = new char[static_cast<size_t>(nLength) + 1];
  if (nLength > 0) std::memcpy(pText, text, static_cast<size_t>(nLength));
}

CChatLine::~CChatLine() { delete[] pText; }

CChatLineList::~CChatLineList() {
  for (CChatLine* p = pFirst; p;) {
    CChatLine* next = p->pNext;
    delete p;
    p = next;
  }
}

CChatLine* CChatLineList::Add(const char* text, int length, COLORREF colour, int y, int height) {
  auto* line = new CChatLine(rc, colour, text, length);
  // The list's rectangle is the page's, so this moves the line down to its offset within the page.
  line->rc.top += y;
  line->rc.bottom = line->rc.top + height;
  if (pLast)
    pLast->pNext = line;
  else
    pFirst = line;
  pLast = line;
  return line;
}

CChatPage::CChatPage(const RECT& r) : rc(r) { lines.rc = r; }

bool CChatPage::AddText(pf::TextDc& dc, const char* text, int length, COLORREF colour) {
  if (!text || length < 0) return false;
  // A zero-height rectangle at the next free y; with DT_CALCRECT and word break, drawText returns
  // the wrapped height without drawing.
  RECT calc{rc.left, rc.top + nNextY, rc.right, rc.top + nNextY};
  int height = dc.drawText(text, length, calc, DT_CALCRECT | DT_WORDBREAK);
  const int room = (rc.bottom - rc.top) - nNextY;
  if (height > room) {
    if (!IsEmpty()) return false;
    height = rc.bottom - rc.top;  // a text taller than a whole page is clipped to it
  }
  lines.Add(text, length, colour, nNextY, height);
  // Four pixels of space follow each line. Example: on a 100-high page, a 30-high line leaves
  // nNextY at 34, so a 70-high text after it is refused (room 66).
  nNextY += height + 4;
  return true;
}

CChatPageList::~CChatPageList() {
  for (CChatPage* p = pFirst; p;) {
    CChatPage* next = p->pNext;
    delete p;
    p = next;
  }
}

CChatPage* CChatPageList::GetPage(int index) const {
  if (index < 0) return nullptr;
  CChatPage* p = pFirst;
  for (; p && index > 0; --index) p = p->pNext;
  return p;
}

int CChatPageList::AddText(pf::TextDc& dc, const char* text, int length, COLORREF colour) {
  // When the last page refuses the text, a new page is appended and given it; an empty page
  // refuses only a null text or a negative length.
  if (pLast && pLast->AddText(dc, text, length, colour)) return nCount - 1;
  auto* page = new CChatPage(rc);
  if (pLast)
    pLast->pNext = page;
  else
    pFirst = page;
  pLast = page;
  ++nCount;
  page->AddText(dc, text, length, colour);
  return nCount - 1;
}

bool CChatBox::AddText(const char* text, int length, COLORREF colour) {
  bool added = false;
  DrawOnPla([&](pf::TextDc& dc) {
    dc.selectFont(pf::iconTitleFont());
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0xFFFFFF);
    nShowPage = pages.AddText(dc, text, length, colour);
    added = true;
  });
  return added;
}

void CChatBox::Draw() {
  CChatPage* page = pages.GetPage(nShowPage);
  if (!page) return;
  DrawOnPla([&](pf::TextDc& dc) {
    dc.selectFont(pf::iconTitleFont());
    dc.setBkMode(TRANSPARENT);
    for (CChatLine* line = page->lines.pFirst; line; line = line->pNext) {
      dc.setTextColor(line->crColor);
      RECT r = line->rc;
      dc.drawText(line->pText, line->nLength, r, DT_WORDBREAK);
    }
  });
}
