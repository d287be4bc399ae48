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

}  // namespace mjtest
