#pragma once
#include <cstdint>
#include <string>

// A line of text on the table that opens a web page when clicked.
class CDxLinkLabel {
 public:
  // Stores the text and the page. Measuring the rectangle needs the text engine; until it comes
  // the rectangle is the point itself.
  void SetLink(int x, int y, const std::string& text, const std::string& url) {
    strText = text;
    strUrl = url;
    nLeft = nRight = x;
    nTop = nBottom = y;
  }
  void Draw() {}                               // comes with the link labels' drawing
  bool Click(int, int) { return false; }       // opening a page comes with the link labels
  bool MouseMove(int, int) { return false; }   // the hover comes with the link labels

  std::string strText;
  std::string strUrl;
  uint8_t bVisible = 1;
  uint32_t crColor = 0;
  int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
  uint8_t bHover = 0;
};
