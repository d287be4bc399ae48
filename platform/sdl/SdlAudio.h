#pragma once
#include <cstdint>
#include <string>

#include "platform/Sound.h"

namespace pf::sdl {

// The sound device: SDL's default output at its own rate, 16-bit stereo, fed by our mixer from
// SDL's audio thread. Installs itself as the audio output while open. One per process.
class SdlAudio final : public AudioOutput {
 public:
  SdlAudio() = default;
  ~SdlAudio() override { close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False (with SDL's reason) when there is no audio device; the game then runs silent.
  bool open(std::string* error = nullptr);
  void close();
  bool isOpen() const { return device_ != 0; }

  int sampleRate() const override { return rate_; }
  const std::string& driver() const { return driver_; }

 private:
  uint32_t device_ = 0;
  int rate_ = 0;
  std::string driver_;
  bool started_ = false;
};

}  // namespace pf::sdl
