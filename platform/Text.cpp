#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace pf {
namespace {

struct Item {
  uint16_t code;
  int width;
  bool underline;  // marked by a "&" prefix
};

bool isBlank(const Item& it) { return it.code == ' '; }
bool isBreak(const Item& it) { return it.code == '\r' || it.code == '\n'; }

std::vector<Item> itemsOf(const Font& font, const char* text, int n, bool prefix) {
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n;) {
    uint16_t code;
    int len = gbkChar(text, n, i, code);
    bool mark = false;
    if (prefix && code == '&') {
      if (i + 1 >= n) break;  // a lone "&" at the end shows nothing
      i += 1;
      len = gbkChar(text, n, i, code);
      mark = code != '&';
    }
    items.push_back(Item{code, font.glyph(code).advance, mark});
    i += len;
  }
  return items;
}

struct Line {
  size_t begin, end;
  int width;
};

int widthOf(const std::vector<Item>& items, size_t b, size_t e) {
  int w = 0;
  for (size_t i = b; i < e; ++i) w += items[i].width;
  return w;
}

// Splits the items into lines: at CR, LF and CR LF unless single-line; with wrapping also after
// blanks and around double-byte characters. A single-byte word too long for a line stays whole.
std::vector<Line> layout(const std::vector<Item>& items, int maxWidth, bool singleLine, bool wrap) {
  std::vector<Line> lines;
  size_t i = 0, begin = 0;
  auto finish = [&](size_t end, bool trim) {
    size_t e = end;
    if (trim)
      while (e > begin && isBlank(items[e - 1])) --e;
    lines.push_back(Line{begin, e, widthOf(items, begin, e)});
  };
  int width = 0;
  while (i < items.size()) {
    if (!singleLine && isBreak(items[i])) {
      finish(i, false);
      if (items[i].code == '\r' && i + 1 < items.size() && items[i + 1].code == '\n') ++i;
      begin = ++i;
      width = 0;
      continue;
    }
    // The next unit that cannot be split: a run of single-byte non-blanks, or one character.
    size_t j = i + 1;
    if (items[i].code < 0x100 && !isBlank(items[i]))
      while (j < items.size() && items[j].code < 0x100 && !isBlank(items[j]) &&
             !(!singleLine && isBreak(items[j])))
        ++j;
    const int w = widthOf(items, i, j);
    if (wrap && !singleLine && width + w > maxWidth && i > begin) {
      finish(i, true);
      begin = i;
      width = 0;
      // Blanks at a break are dropped.
      while (begin < items.size() && isBlank(items[begin])) ++begin;
      i = begin;
      continue;
    }
    width += w;
    i = j;
  }
  finish(items.size(), false);
  return lines;
}

}  // namespace

COLORREF TextDc::setTextColor(COLORREF c) {
  COLORREF old = text_;
  text_ = c;
  return old;
}

COLORREF TextDc::setBkColor(COLORREF c) {
  COLORREF old = bk_;
  bk_ = c;
  return old;
}

int TextDc::setBkMode(int mode) {
  int old = bkMode_;
  if (mode == TRANSPARENT || mode == OPAQUE) bkMode_ = mode;
  return old;
}

void TextDc::plot(int x, int y, COLORREF c, const Clip* clip) {
  if (clip && (x < clip->left || x >= clip->right || y < clip->top || y >= clip->bottom)) return;
  setPixel(x, y, c);
}

int TextDc::textWidth(const char* text, int n) const {
  int w = 0;
  for (int i = 0; i < n;) {
    uint16_t code;
    i += gbkChar(text, n, i, code);
    w += font_->glyph(code).advance;
  }
  return w;
}

namespace {

template <class Plot>
void drawItems(const Font& font, int x, int y, const std::vector<Item>& items, size_t b, size_t e,
               COLORREF text, COLORREF bk, bool opaque, Plot&& plot) {
  const int h = font.cellHeight();
  const int underlineRow = y + font.ascent() + 1;
  if (opaque) {
    const int w = widthOf(items, b, e);
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) plot(xx, yy, bk);
  }
  for (size_t i = b; i < e; ++i) {
    const Glyph& g = font.glyph(items[i].code);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < g.advance; ++c)
        if (g.mask[static_cast<size_t>(r) * g.advance + c]) plot(x + c, y + r, text);
    if (font.underline() || items[i].underline)
      for (int c = 0; c < g.advance; ++c) plot(x + c, underlineRow, text);
    x += g.advance;
  }
}

}  // namespace

bool TextDc::textOut(int x, int y, const char* text, int n) {
  if (!text || n < 0) return false;
  std::vector<Item> items = itemsOf(*font_, text, n, false);
  drawItems(*font_, x, y, items, 0, items.size(), text_, bk_, bkMode_ == OPAQUE,
            [this](int px, int py, COLORREF c) { plot(px, py, c, nullptr); });
  return true;
}

int TextDc::drawText(const char* text, int n, RECT& r, unsigned flags) {
  if (!text) return 0;
  if (n < 0) n = static_cast<int>(std::char_traits<char>::length(text));
  const bool single = flags & DT_SINGLELINE;
  std::vector<Item> items = itemsOf(*font_, text, n, !(flags & DT_NOPREFIX));
  std::vector<Line> lines = layout(items, r.right - r.left, single, flags & DT_WORDBREAK);
  const int h = font_->cellHeight();
  const int height = static_cast<int>(lines.size()) * h;
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    r.right = r.left + widest;
    r.bottom = r.top + height;
    return height;
  }
  int y = r.top;
  if (single && (flags & DT_VCENTER)) y = r.top + (r.bottom - r.top - h) / 2;
  else if (single && (flags & DT_BOTTOM)) y = r.bottom - h;
  const Clip clip{r.left, r.top, r.right, r.bottom};
  const Clip* cp = (flags & DT_NOCLIP) ? nullptr : &clip;
  for (const Line& l : lines) {
    int x = r.left;
    if (flags & DT_CENTER) x = r.left + (r.right - r.left - l.width) / 2;
    else if (flags & DT_RIGHT) x = r.right - l.width;
    drawItems(*font_, x, y, items, l.begin, l.end, text_, bk_, bkMode_ == OPAQUE,
              [this, cp](int px, int py, COLORREF c) { plot(px, py, c, cp); });
    y += h;
  }
  return height;
}

}  // namespace pf
