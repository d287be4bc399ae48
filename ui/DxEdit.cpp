#include "ui/DxEdit.h"

#include <algorithm>
#include <cstring>

#include "graphics/Picture.h"
#include "platform/Beep.h"
#include "ui/DxText.h"

CDxEdit::CDxEdit(const std::string& picture) {
  LoadBmpSurface(picture, &lpBackground, &rcBackground, true);
  SetSurfaceColorKey(&lpBackground);
}

CDxEdit::~CDxEdit() { ForgetSurface(&lpBackground); }

bool CDxEdit::HitTest(int x, int y) const {
  return x > nX && x < nX + rcBackground.right && y > nY && y < nY + rcBackground.bottom;
}

void CDxEdit::SetText(const std::string& text) {
  std::memset(szText, 0, sizeof szText);
  nLength = static_cast<int32_t>(std::min<size_t>(text.size(), kMaxLength));
  std::memcpy(szText, text.data(), static_cast<size_t>(nLength));
}

void CDxEdit::GetText(char* dest, int n) const {
  if (!dest || n <= 0) return;
  std::memcpy(dest, szText, static_cast<size_t>(std::min(n, nLength)));
}

bool CDxEdit::MouseDown(int x, int y) {
  if (!HitTest(x, y)) return false;
  bFocus = 1;
  return true;
}

bool CDxEdit::OnChar(uint8_t c) {
  if (!bFocus) return false;
  if (c == 13) return false;
  if (c == 8) {
    // A double-byte character goes whole when its last two bytes both have the high bit set.
    if (nLength >= 2 && (szText[nLength - 1] & 0x80) && (szText[nLength - 2] & 0x80)) {
      szText[--nLength] = 0;
      szText[--nLength] = 0;
    } else if (nLength >= 1) {
      szText[--nLength] = 0;
    }
    return true;
  }
  if (nLength < kMaxLength) {
    szText[nLength++] = static_cast<char>(c);
  } else {
    pf::messageBeep(0);
  }
  return true;
}

void CDxEdit::Draw() {
  if (!bVisible || !lpDDSPla) return;
  if (lpBackground) lpDDSPla->BltFast(nX, nY, lpBackground, &rcBackground, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  DrawOnPla([&](pf::TextDc& dc) {
    dc.selectFont(SongTi());
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(crText);
    const RECT area{nX + nMarginLeft, nY + nMarginTop, nX - nMarginLeft + rcBackground.right, 0};
    // The scratch text: the text and one byte more (the caret, or a blank).
    std::memcpy(szScratch, szText, static_cast<size_t>(nLength));
    szScratch[nLength] = bFocus && bCaret ? '|' : ' ';
    szScratch[nLength + 1] = 0;
    // Focused, the caret is measured with the text; unfocused, the text alone.
    const int measured = bFocus ? nLength + 1 : nLength;
    RECT calc{area.left, area.top, area.left, area.top};
    dc.drawText(szScratch, measured, calc, DT_CALCRECT);
    if (calc.right <= area.right) {
      const int shown = bFocus && !bCaret ? nLength : nLength + 1;
      dc.textOut(nX + nMarginLeft, nY + nMarginTop, szScratch, shown);
    } else {
      // Too wide: the text keeps its start at the margin and ends with the last whole character
      // that fits; the caret follows it, so the box still shows it takes the keys.
      const int caret = bFocus ? dc.textWidth("|", 1) : 0;
      const int n = dc.fitBytes(szText, nLength, area.right - area.left - caret);
      dc.textOut(area.left, area.top, szText, n);
      if (bFocus && bCaret) dc.textOut(area.left + dc.textWidth(szText, n), area.top, "|", 1);
    }
  });
}
