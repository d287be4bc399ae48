/*
 * A clickable text label. SetLink measures its box once with a text context that has no surface,
 * and Draw prints the text blue while hovered and white otherwise. Click and MouseMove test the
 * mouse against that stored box.
 */
#include "ui/DxLinkLabel.h"

#include "platform/Url.h"
#include "ui/DxText.h"

void CDxLinkLabel::SetLink(int x, int y, const std::string& text, const std::string& url) {
  strText = text;
  strUrl = url;
  pf::TextDc dc;  // measuring needs no pixels
  dc.selectFont(pf::iconTitleFont());
  dc.setBkMode(TRANSPARENT);
  dc.setTextColor(crColor);
  RECT r{x, y, x, y};
  dc.drawText(strText, r, DT_CALCRECT);
  nLeft = r.left;
  nTop = r.top;
  nRight = r.right;
  nBottom = r.bottom;
}

void CDxLinkLabel::Draw() {
  if (!bVisible) return;
  DrawOnPla([&](pf::TextDc& dc) {
    dc.selectFont(SongTi(400, true));
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(bHover ? RGB(0, 0, 255) : RGB(255, 255, 255));
    RECT r{nLeft, nTop, nRight, nBottom};
    dc.drawText(strText, r, 0);
  });
}

bool CDxLinkLabel::Click(int x, int y) {
  if (!bVisible || !HitTest(x, y)) return false;
  pf::openUrl(strUrl);
  return true;
}

bool CDxLinkLabel::MouseMove(int x, int y) {
  if (!bVisible) return false;
  if (HitTest(x, y)) {
    // Only a change of hover state returns true, so the caller redraws just on entry and exit.
    if (bHover) return false;
    bHover = 1;
    return true;
  }
  if (!bHover) return false;
  bHover = 0;
  return true;
}
