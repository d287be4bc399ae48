#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pf {

// What the game asks of a font. Every face the game names maps to one 12 px CJK bitmap face with
// fixed cells, so that text widths are the same on every machine: a single-byte character is half
// as wide as a double-byte one.
struct LogFont {
  int height = -12;   // negative: the character height in pixels
  int weight = 400;   // 600 and above are drawn bold
  bool underline = false;
};

// The font the window system uses for icon titles, which the game borrows for button captions and
// tooltips.
LogFont iconTitleFont();

// One glyph in its cell: advance x cellHeight coverage bytes (0 or 1), row by row.
struct Glyph {
  int advance = 0;
  std::vector<uint8_t> mask;
};

class Font {
 public:
  // Fonts are shared and live for the run; the same request gives the same font.
  static const Font& get(const LogFont& lf);

  int cellHeight() const { return cellHeight_; }
  int ascent() const { return ascent_; }
  bool underline() const { return underline_; }
  bool bold() const { return bold_; }
  int singleAdvance() const { return single_ + (bold_ ? 1 : 0); }
  int doubleAdvance() const { return double_ + (bold_ ? 1 : 0); }

  // A character of GBK text: a byte below 0x80, or lead << 8 | trail. Anything the face lacks, a
  // control byte or half a character, comes out as the fallback box.
  const Glyph& glyph(uint16_t code) const;
  // True when the face was found; without it every character is the fallback box.
  bool hasFace() const { return face_ != nullptr; }

 private:
  explicit Font(const LogFont& lf);
  Glyph render(uint16_t code) const;
  Glyph fallback(int advance) const;

  int cellHeight_ = 12, ascent_ = 10;
  int single_ = 6, double_ = 12;
  bool bold_ = false, underline_ = false;
  void* face_ = nullptr;  // the FreeType face, shared between fonts of one size
  mutable std::unordered_map<uint16_t, Glyph> cache_;
};

// Splits GBK text into characters: returns the number of bytes the character at text[i] takes
// (2 for a lead byte followed by a trail byte, else 1) and its code for Font::glyph.
int gbkChar(const char* text, int n, int i, uint16_t& code);

}  // namespace pf
