/*
 * Records each sound start with its fake-clock time and drains the shared mixer in step with the
 * fake clock. The constructor installs the recorder as the audio output, and the destructor
 * removes it only while it is still the one installed. catchUp turns the milliseconds since its
 * last call into frames and mixes them in blocks. render mixes on request and leaves the clock
 * alone.
 */
#include "platform/headless/AudioRecorder.h"

#include <algorithm>

#include "platform/Clock.h"

namespace pf::headless {

AudioRecorder::AudioRecorder(int rate) : rate_(rate), last_(clock().ticks()) { setAudioOutput(this); }

AudioRecorder::~AudioRecorder() {
  if (audioOutput() == this) setAudioOutput(nullptr);
}

std::vector<std::string> AudioRecorder::names() const {
  std::vector<std::string> n;
  for (const Start& s : starts_) n.push_back(s.name);
  return n;
}

std::vector<int16_t> AudioRecorder::render(int frames) {
  std::vector<int16_t> out(2 * size_t(frames > 0 ? frames : 0));
  mixAudio(out.data(), frames, rate_);
  return out;
}

void AudioRecorder::soundStarted(const SoundStart& s) {
  starts_.push_back(Start{s.name, s.clip, s.volume, clock().ticks()});
}

void AudioRecorder::catchUp() {
  uint32_t now = clock().ticks();
  // Unsigned subtraction keeps the interval right across a wrap of the tick counter.
  uint32_t ms = now - last_;
  last_ = now;
  // The sub-frame remainder carries over: at 22050 Hz, 10 ms gives 220500, so 220 frames with 500
  // kept, and the next 10 ms gives 221000, so 221 frames.
  uint64_t total = uint64_t(ms) * uint64_t(rate_) + carry_;
  uint64_t frames = total / 1000;
  carry_ = total % 1000;
  constexpr uint64_t kBlock = 4096;
  const size_t cap = size_t(rate_) * 2 * 60;
  int16_t block[2 * kBlock];
  while (frames > 0) {
    int n = int(frames < kBlock ? frames : kBlock);
    int sounding = mixAudio(block, n, rate_);
    frames -= uint64_t(n);
    if (capture_) {
      size_t room = cap > captured_.size() ? cap - captured_.size() : 0;
      size_t take = std::min<size_t>(room, 2 * size_t(n));
      captured_.insert(captured_.end(), block, block + take);
    }
    // With capture on, mixing continues through silence so the captured audio keeps real time.
    if (sounding == 0 && !capture_) break;  // the rest is silence
  }
}

}  // namespace pf::headless
