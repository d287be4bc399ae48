#include "platform/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "platform/FileIo.h"

namespace pf {

namespace {

constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A chunk found by a descent: where its data starts and how long it says it is.
struct Chunk {
  uint32_t id = 0;
  uint32_t form = 0;      // RIFF and LIST only
  uint64_t dataAt = 0;    // offset of the data (after the form type for RIFF and LIST)
  uint64_t size = 0;      // as the header says, form type included
  uint64_t end() const { return dataAt + size + (size & 1); }
};

// The multimedia calls' descent: from `pos`, chunk after chunk up to `limit`, the first whose id
// (and form type, for RIFF) matches. Chunks that do not match are stepped over with their pad byte.
bool descend(const uint8_t* b, uint64_t fileSize, uint64_t pos, uint64_t limit, uint32_t id, uint32_t form,
             Chunk& out) {
  while (pos + 8 <= limit && pos + 8 <= fileSize) {
    Chunk c;
    c.id = le32(b + pos);
    c.size = le32(b + pos + 4);
    c.dataAt = pos + 8;
    bool isList = c.id == fourcc("RIFF") || c.id == fourcc("LIST");
    if (isList) {
      if (c.dataAt + 4 > fileSize) return false;
      c.form = le32(b + c.dataAt);
    }
    if (c.id == id && (form == 0 || c.form == form)) {
      out = c;
      return true;
    }
    pos = c.end();
  }
  return false;
}

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool isPlayableFormat(const WaveFormat& f, std::string* error) {
  if (f.formatTag != kWaveFormatPcm) return fail(error, "not PCM");
  if (f.channels != 1 && f.channels != 2) return fail(error, "not 1 or 2 channels");
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return fail(error, "not 8 or 16 bits a sample");
  if (f.samplesPerSec < 100 || f.samplesPerSec > 200000) return fail(error, "sample rate out of range");
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return fail(error, "block size does not match");
  if (f.avgBytesPerSec != f.samplesPerSec * f.blockAlign) return fail(error, "byte rate does not match");
  return true;
}

bool parseWave(const uint8_t* b, size_t size, WaveData& out, std::string* error) {
  const uint64_t n = size;
  Chunk riff;
  if (!descend(b, n, 0, n, fourcc("RIFF"), fourcc("WAVE"), riff)) return fail(error, "no RIFF WAVE chunk");
  const uint64_t riffEnd = riff.dataAt + riff.size;

  Chunk fmt;
  if (!descend(b, n, riff.dataAt + 4, riffEnd, fourcc("fmt "), 0, fmt)) return fail(error, "no fmt chunk");
  // At most the 18 bytes of the format itself: the chunk may be shorter (classic PCM has 16)
  // and must never pull in what follows it.
  uint8_t raw[18] = {};
  uint64_t take = std::min<uint64_t>({fmt.size, sizeof raw, fmt.dataAt <= n ? n - fmt.dataAt : 0});
  if (take < 16) return fail(error, "fmt chunk too short");
  std::memcpy(raw, b + fmt.dataAt, size_t(take));
  WaveFormat f;
  f.formatTag = le16(raw);
  f.channels = le16(raw + 2);
  f.samplesPerSec = le32(raw + 4);
  f.avgBytesPerSec = le32(raw + 8);
  f.blockAlign = le16(raw + 12);
  f.bitsPerSample = le16(raw + 14);
  f.cbSize = f.formatTag == kWaveFormatPcm ? 0 : le16(raw + 16);
  if (!isPlayableFormat(f, error)) return false;

  Chunk data;
  if (!descend(b, n, fmt.end(), riffEnd, fourcc("data"), 0, data)) return fail(error, "no data chunk after fmt");
  uint64_t have = std::min<uint64_t>(data.size, data.dataAt <= n ? n - data.dataAt : 0);
  if (have < 4) return fail(error, "fewer than 4 bytes of data");
  have -= have % f.blockAlign;
  out.format = f;
  out.data.assign(b + data.dataAt, b + data.dataAt + have);
  return true;
}

bool readWaveFile(std::string_view gamePath, WaveData& out, std::string* error) {
  std::string bytes;
  if (!readFile(gamePath, bytes)) return fail(error, "cannot read the file");
  return parseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

}  // namespace pf
