// The mixer runs in the audio device's callback: a 512-frame block at 48 kHz (10.7 ms of sound)
// must be mixed in a small part of that time, with as many voices as the game can start at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Sound.h"
#include "platform/WaveFile.h"

namespace {

class BenchOutput final : public pf::AudioOutput {
 public:
  int sampleRate() const override { return 48000; }
};

// One second of 16-bit mono at 22050 Hz, as the game's sounds are.
pf::WaveData Second() {
  pf::WaveData w;
  w.format = {pf::kWaveFormatPcm, 1, 22050, 44100, 2, 16, 0};
  w.data.resize(44100);
  for (size_t i = 0; i < w.data.size(); i++) w.data[i] = uint8_t(i * 37);
  return w;
}

void BM_MixBlock(benchmark::State& state) {
  BenchOutput out;
  pf::setAudioOutput(&out);
  pf::WaveData w = Second();
  std::vector<std::unique_ptr<pf::SoundBuffer>> voices;
  for (int i = 0; i < state.range(0); i++) {
    voices.push_back(pf::makeSoundBuffer(w, "voice"));
    voices.back()->setVolume(-600);
  }
  int16_t block[2 * 512];
  for (auto _ : state) {
    for (auto& v : voices) v->play();  // those played out start again
    benchmark::DoNotOptimize(pf::mixAudio(block, 512, 48000));
  }
  voices.clear();
  pf::setAudioOutput(nullptr);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(4)->Arg(16);

void BM_ParseWave(benchmark::State& state) {
  pf::WaveData w = Second();
  std::string file;
  auto put = [&file](const char* tag) { file.append(tag, 4); };
  auto u16 = [&file](uint16_t v) {
    file.push_back(char(v & 0xFF));
    file.push_back(char(v >> 8));
  };
  auto u32 = [&u16](uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  };
  put("RIFF");
  u32(uint32_t(4 + 24 + 8 + w.data.size()));
  put("WAVE");
  put("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  put("data");
  u32(uint32_t(w.data.size()));
  file.append(w.data.begin(), w.data.end());
  for (auto _ : state) {
    pf::WaveData out;
    benchmark::DoNotOptimize(pf::parseWave(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out));
  }
}
BENCHMARK(BM_ParseWave);

}  // namespace
