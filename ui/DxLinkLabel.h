#pragma once
#include <cstdint>
#include <string>

#include "core/MjPorts.h"

// A line of text on the table that opens a web page when clicked: white and underlined, blue
// while the mouse is over it.
class CDxLinkLabel : public MjLinkFlags {
 public:
  // Stores the text and the page, and measures the rectangle from (x, y) to fit the text on one
  // line (in the icon-title font; the label is drawn in the game's text face).
  void SetLink(int x, int y, const std::string& text, const std::string& url);
  void Draw();
  // Visible and inside (borders included): the page opens; true whatever the browser does.
  bool Click(int x, int y);
  // True when the hover changed.
  bool MouseMove(int x, int y);
  bool HitTest(int x, int y) const { return x >= nLeft && x <= nRight && y >= nTop && y <= nBottom; }

  std::string strText;
  std::string strUrl;
  uint32_t crColor = 0;
  int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
  uint8_t bHover = 0;
};
