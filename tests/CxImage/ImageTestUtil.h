#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CxImage/CxImage.h"

// Small helpers for the image tests: PNG bytes made by hand (exact chunks), decoding from memory.
namespace imgtest {

inline void put32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
}

inline void chunk(std::string& png, const char* type, const std::string& body) {
  put32(png, static_cast<uint32_t>(body.size()));
  std::string typed = std::string(type, 4) + body;
  png += typed;
  put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                          static_cast<uInt>(typed.size()))));
}

struct Chunk {
  std::string type, body;
};

// A PNG from raw, unfiltered rows (each row gets filter byte 0). Extra chunks go before IDAT.
inline std::string makePng(uint32_t w, uint32_t h, int depth, int colorType,
                           const std::vector<std::string>& rows,
                           const std::vector<Chunk>& extra = {}) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  ihdr += static_cast<char>(depth);
  ihdr += static_cast<char>(colorType);
  ihdr += std::string("\0\0\0", 3);
  chunk(png, "IHDR", ihdr);
  for (const Chunk& c : extra) chunk(png, c.type.c_str(), c.body);
  std::string raw;
  for (const std::string& r : rows) raw += '\0' + r;
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string z(n, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  z.resize(n);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

inline std::string be32(uint32_t v) {
  std::string s;
  put32(s, v);
  return s;
}

// Decodes bytes held in memory through the C stream path the game uses.
inline bool decode(CxImage& img, const std::string& bytes, uint32_t type) {
  std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!f) return false;
  bool ok = img.DecodeFromStdio(f, type);
  std::fclose(f);
  return ok;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A pixel as R, G, B, A from the top-left, the way other tools report pictures.
inline void rgbaAt(const CxImage& img, int x, int yFromTop, int out[4]) {
  RGBQUAD c = img.GetPixelColor(x, static_cast<int>(img.GetHeight()) - 1 - yFromTop);
  out[0] = c.rgbRed;
  out[1] = c.rgbGreen;
  out[2] = c.rgbBlue;
  out[3] = c.rgbReserved;
}

}  // namespace imgtest
