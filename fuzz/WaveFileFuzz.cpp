// The WAVE reader over any bytes: a file is refused or gives a playable format and whole frames
// inside the input; what it gives goes through a buffer and the mixer without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Sound.h"
#include "platform/WaveFile.h"

namespace {

// An output that only names a rate, so buffers play.
class NullOutput final : public pf::AudioOutput {
 public:
  int sampleRate() const override { return 44100; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NullOutput out;
  pf::setAudioOutput(&out);
  pf::WaveData w;
  if (!pf::parseWave(data, size, w)) return 0;
  if (!pf::isPlayableFormat(w.format) || w.data.size() > size || w.data.size() % w.format.blockAlign) std::abort();
  auto b = pf::makeSoundBuffer(w, "fuzz");
  if (!b) return 0;
  b->setVolume(-600);
  b->play();
  int16_t mix[2 * 256];
  for (int i = 0; i < 4 && b->playing(); i++) pf::mixAudio(mix, 256, 8000 + 9000 * i);
  return 0;
}
