#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

namespace pf::sdl {

namespace {

void feed(void* user, Uint8* stream, int len) {
  int rate = *static_cast<int*>(user);
  mixAudio(reinterpret_cast<int16_t*>(stream), len / int(2 * sizeof(int16_t)), rate);
}

}  // namespace

bool SdlAudio::open(std::string* error) {
  if (device_) return true;
  if (!started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    started_ = true;
  }
  // The device's own rate, so SDL converts nothing; 16-bit stereo, about 10 ms a block so a
  // click follows the mouse closely.
  SDL_AudioSpec want{}, have{};
  SDL_AudioSpec native{};
  want.freq = SDL_GetDefaultAudioInfo(nullptr, &native, 0) == 0 && native.freq > 0 ? native.freq : 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = want.freq > 24000 ? 512 : 256;
  want.callback = feed;
  want.userdata = &rate_;
  rate_ = want.freq;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // The callback reads the rate only once the device runs, so setting it here is in time.
  rate_ = have.freq;
  const char* d = SDL_GetCurrentAudioDriver();
  driver_ = d ? d : "";
  setAudioOutput(this);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close() {
  if (device_) {
    if (audioOutput() == this) setAudioOutput(nullptr);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
  }
}

}  // namespace pf::sdl
