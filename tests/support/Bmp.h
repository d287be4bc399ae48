#pragma once
// BMP files written by hand, for the tests that load pictures.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mjtest {

struct Rgb {
  uint8_t r, g, b;
};

inline void put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A BMP file: bits 24 or 32 (no palette), 16 (5-5-5), 8 (palette of the distinct colours);
// topDown stores rows top first (negative height).
inline std::string MakeBmp(int w, int h, const std::vector<Rgb>& px, int bits = 24,
                           bool topDown = false) {
  std::vector<Rgb> pal;
  std::map<uint32_t, int> index;
  if (bits == 8)
    for (const Rgb& c : px) {
      uint32_t k = (c.r << 16) | (c.g << 8) | c.b;
      if (!index.count(k)) {
        index[k] = static_cast<int>(pal.size());
        pal.push_back(c);
      }
    }
  int stride = ((w * bits + 31) / 32) * 4;
  int palBytes = bits == 8 ? static_cast<int>(pal.size()) * 4 : 0;
  std::string s = "BM";
  put32(s, 14 + 40 + palBytes + stride * h);
  put32(s, 0);
  put32(s, 14 + 40 + palBytes);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(w));
  put32(s, static_cast<uint32_t>(topDown ? -h : h));
  put16(s, 1);
  put16(s, static_cast<uint32_t>(bits));
  put32(s, 0);
  put32(s, static_cast<uint32_t>(stride * h));
  put32(s, 2835);
  put32(s, 2835);
  put32(s, bits == 8 ? static_cast<uint32_t>(pal.size()) : 0);
  put32(s, 0);
  for (const Rgb& c : pal) {
    s.push_back(static_cast<char>(c.b));
    s.push_back(static_cast<char>(c.g));
    s.push_back(static_cast<char>(c.r));
    s.push_back(0);
  }
  for (int r = 0; r < h; ++r) {
    int y = topDown ? r : h - 1 - r;
    std::string row;
    for (int x = 0; x < w; ++x) {
      const Rgb& c = px[static_cast<size_t>(y) * w + x];
      switch (bits) {
        case 8: row.push_back(static_cast<char>(index[(c.r << 16) | (c.g << 8) | c.b])); break;
        case 16:
          put16(row, static_cast<uint32_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)));
          break;
        case 24:
          row.push_back(static_cast<char>(c.b));
          row.push_back(static_cast<char>(c.g));
          row.push_back(static_cast<char>(c.r));
          break;
        case 32: put32(row, static_cast<uint32_t>((c.r << 16) | (c.g << 8) | c.b)); break;
      }
    }
    row.resize(static_cast<size_t>(stride), 0);
    s += row;
  }
  return s;
}

// An 8-bit RLE8 BMP whose every row is one run of palette colour 1 then an absolute run of 0/1.
inline std::string MakeRle8(int w, int h, Rgb c0, Rgb c1) {
  std::string data;
  for (int y = 0; y < h; ++y) {
    int run = w / 2;
    data.push_back(static_cast<char>(run));
    data.push_back(1);
    int rest = w - run;  // an absolute run of 0 and 1 alternating (at least 3 long)
    data.push_back(0);
    data.push_back(static_cast<char>(rest));
    for (int i = 0; i < rest; ++i) data.push_back(static_cast<char>(i & 1));
    if (rest & 1) data.push_back(0);
    data.push_back(0);
    data.push_back(0);  // end of line
  }
  data.push_back(0);
  data.push_back(1);  // end of picture
  std::string s = "BM";
  put32(s, 14 + 40 + 8 + static_cast<uint32_t>(data.size()));
  put32(s, 0);
  put32(s, 14 + 40 + 8);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(w));
  put32(s, static_cast<uint32_t>(h));
  put16(s, 1);
  put16(s, 8);
  put32(s, 1);  // RLE8
  put32(s, static_cast<uint32_t>(data.size()));
  put32(s, 0);
  put32(s, 0);
  put32(s, 2);
  put32(s, 0);
  for (const Rgb& c : {c0, c1}) {
    s.push_back(static_cast<char>(c.b));
    s.push_back(static_cast<char>(c.g));
    s.push_back(static_cast<char>(c.r));
    s.push_back(0);
  }
  return s + data;
}

// A 24-bit BMP of w x h pixels; colour(x, y) gives 0xRRGGBB, y counted from the top.
inline std::string MakeBmp(int w, int h, const std::function<uint32_t(int, int)>& colour) {
  std::vector<Rgb> px;
  px.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      px.push_back(Rgb{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                       static_cast<uint8_t>(c)});
    }
  return MakeBmp(w, h, px);
}

}  // namespace mjtest
