#include "platform/Text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Gbk.h"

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

// Marks that close a phrase, full-width and ASCII: a wrapped line never starts with one.
bool closesPhrase(uint16_t code) {
  static const std::vector<uint16_t> marks = [] {
    const std::string gbk = utf8ToGbk("，。、；：？！）」』》〉】〕〗…’”．,.;:!?)]}");
    std::vector<uint16_t> v;
    for (int i = 0; i < static_cast<int>(gbk.size());) {
      uint16_t c;
      i += gbkChar(gbk.data(), static_cast<int>(gbk.size()), i, c);
      v.push_back(c);
    }
    return v;
  }();
  return std::find(marks.begin(), marks.end(), code) != marks.end();
}

// What a wrapped line is never broken inside: a blank; a run of single-byte non-blanks or one
// double-byte character; with blanksOnly, a whole run of non-blanks.
struct Unit {
  size_t begin, end;
  int width;
  bool blank;
};

std::vector<Unit> unitsOf(const std::vector<Item>& items, size_t b, size_t e, bool blanksOnly) {
  std::vector<Unit> units;
  auto joins = [&](const Item& it) { return !isBlank(it) && (blanksOnly || it.code < 0x100); };
  for (size_t i = b; i < e;) {
    size_t j = i + 1;
    if (joins(items[i]))
      while (j < e && joins(items[j])) ++j;
    units.push_back(Unit{i, j, widthOf(items, i, j), isBlank(items[i])});
    i = j;
  }
  return units;
}

// Wraps the items [b, e) of one paragraph at maxWidth. A unit too wide for a line stays whole.
void wrap(const std::vector<Item>& items, size_t b, size_t e, int maxWidth, bool blanksOnly,
          std::vector<Line>& lines) {
  const std::vector<Unit> units = unitsOf(items, b, e, blanksOnly);
  const size_t n = units.size();
  // A break before unit u moves back while the next line would start with a closing mark, so
  // that the character before goes down with it; the line from `first` keeps at least one unit.
  auto settle = [&](size_t first, size_t u) {
    while (u < n && closesPhrase(items[units[u].begin].code) && u > first + 1 &&
           !units[u - 1].blank)
      --u;
    return u;
  };
  struct Span {
    size_t first, last;  // units
  };
  std::vector<Span> spans;
  size_t first = 0;
  int width = 0;
  for (size_t u = 0; u < n;) {
    if (width + units[u].width > maxWidth && u > first) {
      const size_t cut = settle(first, u);
      spans.push_back(Span{first, cut});
      first = cut;
      while (first < n && units[first].blank) ++first;  // blanks at a break are dropped
      width = 0;
      u = first;
      continue;
    }
    width += units[u].width;
    ++u;
  }
  spans.push_back(Span{first, n});
  // The last line never holds one character alone: the unit before comes down with it when it
  // fits there and the line above keeps something.
  if (spans.size() >= 2) {
    Span& above = spans[spans.size() - 2];
    Span& last = spans.back();
    size_t inked = 0;
    for (size_t u = last.first; u < n; ++u)
      if (!units[u].blank) inked += units[u].end - units[u].begin;
    if (inked == 1 && above.last == last.first) {
      const size_t cut = settle(above.first, last.first - 1);
      int w = 0;
      for (size_t u = cut; u < n; ++u) w += units[u].width;
      if (cut > above.first && !units[cut].blank && !closesPhrase(items[units[cut].begin].code) &&
          w <= maxWidth)
        above.last = last.first = cut;
    }
  }
  for (size_t k = 0; k < spans.size(); ++k) {
    const Span& s = spans[k];
    const size_t ib = s.first < n ? units[s.first].begin : e;
    size_t ie = s.last > s.first ? units[s.last - 1].end : ib;
    if (k + 1 < spans.size())
      while (ie > ib && isBlank(items[ie - 1])) --ie;  // a broken line ends without its blanks
    lines.push_back(Line{ib, ie, widthOf(items, ib, ie)});
  }
}

// Splits the items into lines: paragraphs at CR, LF and CR LF unless single-line, each wrapped
// at maxWidth when asked.
std::vector<Line> layout(const std::vector<Item>& items, int maxWidth, bool singleLine,
                         bool wrapped, bool blanksOnly) {
  std::vector<Line> lines;
  for (size_t begin = 0;;) {
    size_t end = begin;
    while (end < items.size() && (singleLine || !isBreak(items[end]))) ++end;
    if (wrapped && !singleLine) wrap(items, begin, end, maxWidth, blanksOnly, lines);
    else lines.push_back(Line{begin, end, widthOf(items, begin, end)});
    if (end >= items.size()) break;
    begin = end + 1;
    if (items[end].code == '\r' && begin < items.size() && items[begin].code == '\n') ++begin;
  }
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

int TextDc::fitBytes(const char* text, int n, int width) const {
  int i = 0;
  for (int w = 0; i < n;) {
    uint16_t code;
    const int len = gbkChar(text, n, i, code);
    w += font_->glyph(code).advance;
    if (w > width) break;
    i += len;
  }
  return i;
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
  std::vector<Line> lines =
      layout(items, r.right - r.left, single, flags & DT_WORDBREAK, flags & DT_BLANKBREAK);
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
  const int room = r.right - r.left;
  for (Line l : lines) {
    int x = r.left;
    if ((flags & DT_CUTEND) && l.width > room) {
      const size_t end = l.end;
      for (l.end = l.begin, l.width = 0; l.end < end && l.width + items[l.end].width <= room;
           ++l.end)
        l.width += items[l.end].width;
    } else if (flags & DT_CENTER) {
      x = r.left + (room - l.width) / 2;
    } else if (flags & DT_RIGHT) {
      x = r.right - l.width;
    }
    drawItems(*font_, x, y, items, l.begin, l.end, text_, bk_, bkMode_ == OPAQUE,
              [this, cp](int px, int py, COLORREF c) { plot(px, py, c, cp); });
    y += h;
  }
  return height;
}

}  // namespace pf
