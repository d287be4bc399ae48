#pragma once
// Resource libraries written by hand, laid out as the asset generator writes ViVev.dll.
#include <string>
#include <utility>
#include <vector>

#include "platform/ResLib.h"
#include "support/Bmp.h"

namespace mjtest {

// The library's bytes up to its checksum: the magic, the count and each (name, bitmap) entry.
inline std::string ResLibBody(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string s = "VVRESLIB";
  put32(s, static_cast<uint32_t>(entries.size()));
  for (const auto& [name, data] : entries) {
    put16(s, static_cast<uint32_t>(name.size()));
    s += name;
    put32(s, static_cast<uint32_t>(data.size()));
    s += data;
  }
  return s;
}

// Any bytes, ended by the checksum that makes them a library's.
inline std::string WithChecksum(std::string body) {
  put32(body, pf::ResArchive::checksum(body));
  return body;
}

inline std::string MakeResLib(const std::vector<std::pair<std::string, std::string>>& entries) {
  return WithChecksum(ResLibBody(entries));
}

// The (name, bitmap) entries of a library's bytes, in order; what cannot be read ends the list.
inline std::vector<std::pair<std::string, std::string>> ResLibEntries(const std::string& lib) {
  auto u = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
      v = (v << 8) | static_cast<uint8_t>(lib[at + static_cast<size_t>(i)]);
    return v;
  };
  std::vector<std::pair<std::string, std::string>> out;
  if (lib.size() < 16) return out;
  const size_t end = lib.size() - 4;
  size_t at = 12;
  for (uint32_t n = u(8, 4); n > 0 && at + 2 <= end; --n) {
    const size_t nameLen = u(at, 2);
    if (at + 2 + nameLen + 4 > end) break;
    const size_t dataLen = u(at + 2 + nameLen, 4), data = at + 6 + nameLen;
    if (dataLen > end - data) break;
    out.emplace_back(lib.substr(at + 2, nameLen), lib.substr(data, dataLen));
    at = data + dataLen;
  }
  return out;
}

}  // namespace mjtest
