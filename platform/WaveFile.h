#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

constexpr uint16_t kWaveFormatPcm = 1;

// The wave format as a RIFF "fmt " chunk stores it (the classic 18-byte layout).
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
};

struct WaveData {
  WaveFormat format;
  std::vector<uint8_t> data;  // the "data" chunk, whole sample frames only
};

// True for the formats a sound buffer takes: PCM, 8 or 16 bits, 1 or 2 channels, 100 to 200000
// frames a second, with the block size and byte rate those imply. Otherwise false and why.
bool isPlayableFormat(const WaveFormat& f, std::string* error = nullptr);

// Reads a RIFF WAVE image the way the multimedia file calls walk it: the first RIFF chunk of form
// "WAVE" at the top level, then inside it, searching forward, the "fmt " chunk (at most its first
// 18 bytes are the format; a shorter PCM chunk leaves cbSize 0), then, after "fmt ", the "data"
// chunk. A data chunk cut short by the end of the file keeps what is there. Anything else - no
// RIFF WAVE, no format, a format that is not playable, fewer than 4 bytes of data - is refused
// with a reason in error.
bool parseWave(const uint8_t* bytes, size_t size, WaveData& out, std::string* error = nullptr);

// parseWave over a file named by a game path (see Path.h).
bool readWaveFile(std::string_view gamePath, WaveData& out, std::string* error = nullptr);

}  // namespace pf
