/*
 * Turns GBK-coded text into fixed-cell monochrome glyph masks, rendered through FreeType from a
 * bitmap font. Font::get maps a requested LogFont to one of a few shared fonts, keyed by cell
 * height (12 or 14), bold and underline. Each font gets its face from a per-size cache and keeps
 * its own per-code glyph cache. gbkChar splits text into one- or two-byte codes. codePoint turns a
 * code into Unicode through gbkToUtf8, and render draws it into a cell of single_ or double_
 * width, with a hollow box where the face has no glyph.
 */
#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <tuple>

#include "platform/Gbk.h"

namespace pf {
namespace {

// The bitmap strikes of WenQuanYi Bitmap Song: the 9 pt file holds the 12 px strike, the 13 px
// file the 14 px one.
const char* const kFontDirs[] = {"/usr/share/fonts/X11/misc/", "/usr/share/fonts/wenquanyi/",
                                 "/usr/local/share/fonts/"};

FT_Library library() {
  // FreeType is set up once. A failure leaves null for every later call, so each face is null and
  // render draws only boxes and blanks.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

FT_Face openFace(int pixels) {
  // Null results are cached too, so a missing font file is looked for only once per size. Each
  // folder is tried with the plain name, then the gzip one.
  static std::map<int, FT_Face> faces;
  auto it = faces.find(pixels);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_Library lib = library()) {
    const char* base = pixels >= 14 ? "wenquanyi_13px.pcf" : "wenquanyi_9pt.pcf";
    for (const char* dir : kFontDirs) {
      for (const char* ext : {"", ".gz"}) {
        std::string path = std::string(dir) + base + ext;
        if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) break;
        face = nullptr;
      }
      if (face) break;
    }
    // Bitmap faces have no scalable size, so the first fixed strike is chosen.
    if (face && face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
  }
  faces[pixels] = face;
  return face;
}

bool isTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The Unicode code point of one GBK character, 0 when it has none.
uint32_t codePoint(uint16_t code) {
  // Control characters and DEL get no glyph. Printable ASCII is already its own code point.
  if (code < 0x80) return code >= 0x20 && code != 0x7F ? code : 0;
  std::string bytes;
  // Codes above 0xFF hold two bytes, the high one first, as gbkChar packs them.
  if (code > 0xFF) bytes = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  else bytes = {static_cast<char>(code)};
  std::string u = gbkToUtf8(bytes);
  const auto* s = reinterpret_cast<const unsigned char*>(u.data());
  uint32_t cp = 0;
  // Decodes UTF-8 by hand. For example, E4 B8 80 gives 0x4000 | 0xE00 | 0 = 0x4E00.
  if (u.size() == 2 && (s[0] & 0xE0) == 0xC0) cp = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
  else if (u.size() == 3 && (s[0] & 0xF0) == 0xE0)
    cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
  else if (u.size() == 4 && (s[0] & 0xF8) == 0xF0)
    cp = ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
  return cp == 0xFFFD ? 0 : cp;
}

}  // namespace

LogFont iconTitleFont() { return LogFont{-12, 400, false}; }

int gbkChar(const char* text, int n, int i, uint16_t& code) {
  const auto c = static_cast<unsigned char>(text[i]);
  // A lead byte at the end of the text, or one followed by a non-trail byte, stands alone as a
  // one-byte code.
  if (isGbkLead(c) && i + 1 < n && isTrail(static_cast<unsigned char>(text[i + 1]))) {
    code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(text[i + 1]));
    return 2;
  }
  code = c;
  return 1;
}

const Font& Font::get(const LogFont& lf) {
  static std::map<std::tuple<int, bool, bool>, std::unique_ptr<Font>> fonts;
  // A negative height is a pixel size, and zero means 12. Every size becomes a 12 or 14 cell, so
  // heights -16 and 14 share one font.
  const int pixels = lf.height < 0 ? -lf.height : (lf.height == 0 ? 12 : lf.height);
  auto key = std::make_tuple(pixels >= 14 ? 14 : 12, lf.weight >= 600, lf.underline);
  auto& slot = fonts[key];
  if (!slot) slot.reset(new Font(lf));
  return *slot;
}

Font::Font(const LogFont& lf) {
  const int pixels = lf.height < 0 ? -lf.height : (lf.height == 0 ? 12 : lf.height);
  // Smaller sizes keep the header's member defaults.
  if (pixels >= 14) {
    cellHeight_ = 14;
    ascent_ = 12;
    single_ = 7;
    double_ = 14;
  }
  bold_ = lf.weight >= 600;
  underline_ = lf.underline;
  face_ = openFace(cellHeight_);
}

const Glyph& Font::glyph(uint16_t code) const {
  auto it = cache_.find(code);
  if (it != cache_.end()) return it->second;
  // A glyph is rendered on first request and kept for the font's lifetime.
  return cache_.emplace(code, render(code)).first->second;
}

Glyph Font::fallback(int advance) const {
  Glyph g;
  g.advance = advance;
  g.mask.assign(static_cast<size_t>(advance) * cellHeight_, 0);
  // For advance 7 and ascent 12, the box spans columns 1..5 and rows 2..12.
  const int x0 = 1, x1 = advance - 2, y0 = 2, y1 = ascent_;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (y == y0 || y == y1 || x == x0 || x == x1) g.mask[static_cast<size_t>(y) * advance + x] = 1;
  return g;
}

Glyph Font::render(uint16_t code) const {
  const int base = code > 0xFF ? double_ : single_;
  Glyph g;
  const uint32_t cp = codePoint(code);
  auto* face = static_cast<FT_Face>(face_);
  FT_UInt index = face && cp ? FT_Get_Char_Index(face, cp) : 0;
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
    if (cp == 0x20 || cp == 0x3000) {  // blanks are blank even without a face
      g.advance = base;
      g.mask.assign(static_cast<size_t>(base) * cellHeight_, 0);
    } else {
      g = fallback(base);
    }
  } else {
    g.advance = base;
    g.mask.assign(static_cast<size_t>(base) * cellHeight_, 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    int left = face->glyph->bitmap_left;
    const int w = static_cast<int>(bm.width);
    // The face's Latin glyphs are proportional; fit each into its fixed cell.
    if (left + w > base) left = base - w;
    if (left < 0) left = 0;
    // Row ascent_ is the baseline, and rows that fall outside the cell are skipped.
    const int top = ascent_ - face->glyph->bitmap_top;
    for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
      const int y = top + r;
      if (y < 0 || y >= cellHeight_) continue;
      const unsigned char* row = bm.buffer + r * bm.pitch;
      for (int c = 0; c < w && left + c < base; ++c) {
        // Mono bitmaps pack eight pixels per byte, high bit first. Grey ones count as set from
        // 128.
        bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] >> (7 - (c & 7))) & 1 : row[c] >= 128;
        if (on) g.mask[static_cast<size_t>(y) * base + left + c] = 1;
      }
    }
  }
  if (bold_) {
    // Bold as the window system fakes it: each row smeared one pixel right, one pixel wider.
    Glyph b;
    // The extra column holds the smear of the glyph's last column.
    b.advance = g.advance + 1;
    b.mask.assign(static_cast<size_t>(b.advance) * cellHeight_, 0);
    for (int y = 0; y < cellHeight_; ++y)
      for (int x = 0; x < g.advance; ++x)
        if (g.mask[static_cast<size_t>(y) * g.advance + x]) {
          b.mask[static_cast<size_t>(y) * b.advance + x] = 1;
          b.mask[static_cast<size_t>(y) * b.advance + x + 1] = 1;
        }
    return b;
  }
  return g;
}

}  // namespace pf
