#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The resource library ViVev.dll is a data archive of named bitmaps, never code:
//   "VVRESLIB", u32 LE entry count, then per entry u16 LE name length, the name (printable
//   ASCII), u32 LE data length and the data (a complete .bmp file); last, the u32 LE CRC-32
//   (zlib's) of every byte before it.
// Names are found without regard to ASCII case; the first entry of a name wins.
class ResArchive {
 public:
  // Checks the whole archive: the checksum, every length against the bytes, every name, and
  // every bitmap's headers against its data. A damaged archive gives nullptr and a reason, so that
  // a damaged entry is never taken for a missing name.
  static std::unique_ptr<ResArchive> parse(std::string bytes, std::string* error = nullptr);
  // The checksum that ends an archive whose other bytes are `body`.
  static uint32_t checksum(std::string_view body);

  // The .bmp file stored under the name, or nullptr.
  const std::string_view* find(std::string_view name) const;
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;  // lower-cased
    std::string_view data;
  };
  std::string bytes_;
  std::vector<Entry> entries_;
};

// The library as the game holds it: a handle from loadResLib, freed by freeResLib. A handle that
// was freed (or never valid) finds nothing, so a stale global fails cleanly instead of reading
// whatever came after it.
using HResLib = uint32_t;  // 0: none

// Far larger than any library the game ships: such a file is damaged, and is refused by its size
// before any of it is read.
constexpr uint64_t kMaxResLibBytes = 64u << 20;

HResLib loadResLib(std::string_view gamePath);   // 0 when missing, too large or damaged
bool freeResLib(HResLib lib);                    // false for a handle that is not open

// The bitmap file named `name` in an open library: copies it into out and returns true.
bool findResBitmap(HResLib lib, std::string_view name, std::string& out);

}  // namespace pf
