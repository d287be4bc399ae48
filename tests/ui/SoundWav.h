#pragma once
// RIFF WAVE images built chunk by chunk, for the sound tests and their damaged variants.
#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

inline std::string U16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
inline std::string U32(uint32_t v) { return U16(uint16_t(v & 0xFFFF)) + U16(uint16_t(v >> 16)); }

// A chunk with its pad byte when the size is odd.
inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id + U32(uint32_t(body.size())) + body;
  if (body.size() & 1) c += '\0';
  return c;
}

// The 16 bytes of a format; extra bytes (cbSize and what follows) are appended as given.
inline std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& extra = "") {
  uint16_t block = uint16_t(channels * bits / 8);
  return U16(tag) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits) + extra;
}

inline std::string Riff(const std::string& body, const std::string& form = "WAVE") {
  return "RIFF" + U32(uint32_t(4 + body.size())) + form + body;
}

// 16-bit samples as bytes.
inline std::string Samples(const std::vector<int16_t>& s) {
  std::string out;
  for (int16_t v : s) out += U16(uint16_t(v));
  return out;
}

// A plain file: 16-bit PCM at `rate`, `frames` frames of one constant value.
inline std::string Wav(uint32_t rate = 22050, uint32_t frames = 441, int16_t value = 8000, uint16_t channels = 1) {
  return Riff(Chunk("fmt ", Fmt(1, channels, rate, 16)) +
              Chunk("data", Samples(std::vector<int16_t>(size_t(frames) * channels, value))));
}

}  // namespace soundtest
