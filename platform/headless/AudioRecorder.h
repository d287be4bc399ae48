#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sound.h"

// The sound device of the headless build: it keeps a list of every sound that started (name,
// clip or buffer, volume, fake-clock time) and mixes on the game's clock, so a buffer that started
// has played out once enough game time has passed. Mixed samples are kept only when asked.
namespace pf::headless {

class AudioRecorder final : public AudioOutput {
 public:
  struct Start {
    std::string name;
    bool clip = false;
    int32_t volume = 0;
    uint32_t ticks = 0;
  };

  // Installs itself as the audio output for its lifetime, mixing at `rate` frames a second.
  explicit AudioRecorder(int rate = 22050);
  ~AudioRecorder() override;
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  const std::vector<Start>& starts() const { return starts_; }
  void clearStarts() { starts_.clear(); }
  // The names of the starts, in order (for short assertions).
  std::vector<std::string> names() const;

  // Mixes the next `frames` stereo frames at once, outside the clock, and returns them.
  std::vector<int16_t> render(int frames);

  // While on, what the clock's passing mixes is appended to captured() (up to a minute of it).
  void setCapture(bool on) { capture_ = on; }
  const std::vector<int16_t>& captured() const { return captured_; }
  void clearCaptured() { captured_.clear(); }

  int sampleRate() const override { return rate_; }
  void soundStarted(const SoundStart& s) override;
  void catchUp() override;

 private:
  int rate_;
  uint32_t last_;
  uint64_t carry_ = 0;  // rate x ms not yet a whole frame
  bool capture_ = false;
  std::vector<Start> starts_;
  std::vector<int16_t> captured_;
};

}  // namespace pf::headless
