// The settings reader over any bytes: lookups never fail badly, and a key written into any file
// is the key read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Profile.h"

namespace {

// A name from the input, made of letters so that it is always a valid section or key name.
std::string takeName(std::string_view& in) {
  if (in.empty()) return "Rull";
  size_t n = static_cast<unsigned char>(in.front()) % 8 + 1;
  in.remove_prefix(1);
  std::string name;
  for (size_t i = 0; i < n && !in.empty(); ++i) {
    name += static_cast<char>('a' + static_cast<unsigned char>(in.front()) % 26);
    in.remove_prefix(1);
  }
  return name.empty() ? "Rull" : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string section = takeName(in), key = takeName(in);
  std::string_view contents = in;

  for (const char* s : {"Rull", "Option", "Window", "PlayerInfo"})
    for (const char* k : {"Brood", "DingQue", "Speed", "SPlayerName"}) {
      auto v = pf::Profile::find(contents, s, k);
      if (v) pf::Profile::parseInt(*v);
    }

  auto other = pf::Profile::find(contents, "Window", "Speed");
  std::string after = pf::Profile::update(contents, section, key, "-12");
  if (pf::Profile::find(after, section, key) != "-12") __builtin_trap();
  if (!(section == "window" && key == "speed") && pf::Profile::find(after, "Window", "Speed") != other)
    __builtin_trap();
  return 0;
}
