#pragma once
#include <cstdint>
#include <cstring>
#include <optional>

#include "CxImage/CxFile.h"

// Little helpers the decoders share for reading file structures byte by byte.
namespace cxread {

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Bytes from the current position to the end, or -1 when the stream cannot say.
inline int64_t remaining(CxFile* f) {
  const int32_t pos = f->Tell(), size = f->Size();
  if (pos < 0 || size < 0 || size < pos) return -1;
  return int64_t{size} - pos;
}

// Whether at least n more bytes are there; a stream that cannot say is given the benefit.
inline bool holds(CxFile* f, uint64_t n) {
  const int64_t r = remaining(f);
  return r < 0 || uint64_t(r) >= n;
}

// A number from a file, truncated towards zero to an int: nothing when it is NaN, infinite or
// beyond an int, so that such a value is ignored rather than converted.
inline std::optional<int32_t> truncateToInt32(double v) {
  if (!(v > double(INT32_MIN) - 1 && v < double(INT32_MAX) + 1)) return std::nullopt;
  return static_cast<int32_t>(v);
}

inline bool readAll(CxFile* f, void* buf, size_t n) { return n == 0 || f->Read(buf, 1, n) == n; }

}  // namespace cxread
