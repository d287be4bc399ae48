/*
 * Software mixer behind SoundBuffer and the single clip voice. Each sound's 16-bit PCM and
 * playback state sit in a shared State, and playing puts that State into the mixer's voice list.
 * mixAudio, run from the output's thread, resamples every voice to the output rate, sums them in
 * float stereo scratch, clamps the sum to 16 bits and retires voices that ran out. All of that
 * happens under the mixer's one mutex. Game-thread calls first call the output's catchUp before
 * touching state.
 */
#include "platform/Sound.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace pf {

// PCM widened to 16 bits at load; everything that changes while it sounds is the mixer's and
// guarded by its lock.
struct SoundBuffer::State {
  std::vector<int16_t> pcm;  // interleaved, `channels` a frame
  int channels = 1;
  uint32_t rate = 22050;
  uint32_t frames = 0;
  // Upper 32 bits are the frame index and lower 32 the fraction: 1.5 frames is 0x1'8000'0000.
  uint64_t pos = 0;          // frames, 32.32 fixed point
  double gain = 1.0;
  // volume is the caller's value and gain its factor from volumeGain, kept together under the
  // lock.
  int32_t volume = 0;
  bool playing = false;
};

namespace {

using State = SoundBuffer::State;

struct Mixer {
  std::mutex lock;
  AudioOutput* out = nullptr;                 // set and read on the game's thread
  std::vector<std::shared_ptr<State>> voices; // what sounds now
  std::shared_ptr<State> clip;                // the clip voice's sound, sounding or not
  std::vector<float> mix;                     // scratch of the output's thread
};

// Never destroyed: an output's thread may still pull a block while the process exits.
Mixer& mixer() {
  static Mixer* m = new Mixer;
  return *m;
}

void catchUp() {
  if (AudioOutput* o = mixer().out) o->catchUp();
}

// Removes the first match only; play never adds a State that is already marked playing.
void dropVoice(Mixer& m, const State* s) {
  auto it = std::find_if(m.voices.begin(), m.voices.end(), [s](const auto& v) { return v.get() == s; });
  if (it != m.voices.end()) m.voices.erase(it);
}

std::shared_ptr<State> makeState(const WaveData& w) {
  auto s = std::make_shared<State>();
  s->channels = w.format.channels;
  s->rate = w.format.samplesPerSec;
  const size_t bytesPerSample = w.format.bitsPerSample / 8;
  const size_t samples = w.data.size() / bytesPerSample;
  s->pcm.resize(samples);
  const uint8_t* d = w.data.data();
  for (size_t i = 0; i < samples; i++)
    s->pcm[i] = bytesPerSample == 1 ? int16_t((int(d[i]) - 128) * 256) : int16_t(uint16_t(d[2 * i] | d[2 * i + 1] << 8));
  // Integer division drops a trailing partial frame.
  s->frames = uint32_t(samples / s->channels);
  return s;
}

}  // namespace

double volumeGain(int32_t v) {
  v = std::clamp(v, kVolumeMin, kVolumeMax);
  // Hundredths of a decibel: -2000 gives 0.1 and 0 gives 1.
  return std::pow(10.0, v / 2000.0);
}

AudioOutput* audioOutput() { return mixer().out; }

void setAudioOutput(AudioOutput* out) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> g(m.lock);
  // Every sounding buffer is marked stopped, so a later play re-adds it for the new output.
  for (auto& v : m.voices) v->playing = false;
  m.voices.clear();
  m.clip.reset();
  m.out = out;
}

int mixAudio(int16_t* out, int frames, int rate) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> g(m.lock);
  if (frames <= 0) return int(m.voices.size());
  if (m.voices.empty() || rate <= 0) {
    // Silence in both channels; a rate of zero would divide by zero in the step below.
    std::fill(out, out + 2 * size_t(frames), int16_t(0));
    return int(m.voices.size());
  }
  m.mix.assign(2 * size_t(frames), 0.0f);
  for (size_t k = 0; k < m.voices.size();) {
    State& s = *m.voices[k];
    // Source frames per output frame in 32.32: 22050 into 44100 gives 0x8000'0000, half a frame.
    const uint64_t step = (uint64_t(s.rate) << 32) / uint64_t(rate);
    const float gain = float(s.gain);
    const int16_t* p = s.pcm.data();
    const int ch = s.channels;
    bool ended = false;
    for (int i = 0; i < frames; i++) {
      uint64_t idx = s.pos >> 32;
      if (idx >= s.frames) {
        ended = true;
        break;
      }
      // Linear between this frame and the next (the last frame holds).
      uint64_t nxt = idx + 1 < s.frames ? idx + 1 : idx;
      float t = float(uint32_t(s.pos)) * (1.0f / 4294967296.0f);
      float l0 = p[idx * ch], l1 = p[nxt * ch];
      // Right takes the frame's last channel, so mono feeds its one sample to both sides.
      float r0 = p[idx * ch + ch - 1], r1 = p[nxt * ch + ch - 1];
      m.mix[2 * i] += gain * (l0 + (l1 - l0) * t);
      m.mix[2 * i + 1] += gain * (r0 + (r1 - r0) * t);
      s.pos += step;
    }
    // A voice that ends exactly at the block's end is retired now rather than on the next call.
    if (ended || (s.pos >> 32) >= s.frames) {
      // Played out: stopped, and the next play starts from the beginning.
      s.playing = false;
      s.pos = 0;
      // Swap with the last and pop: k stays put so the moved voice is still mixed, as voice order
      // does not matter.
      m.voices[k] = m.voices.back();
      m.voices.pop_back();
    } else {
      k++;
    }
  }
  for (size_t i = 0; i < 2 * size_t(frames); i++)
    out[i] = int16_t(std::lround(std::clamp(m.mix[i], -32768.0f, 32767.0f)));
  return int(m.voices.size());
}

SoundBuffer::~SoundBuffer() {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> g(m.lock);
  // Taken out of the voice list under the lock, so the output's thread stops mixing it.
  s_->playing = false;
  dropVoice(m, s_.get());
}

bool SoundBuffer::play() {
  catchUp();
  Mixer& m = mixer();
  SoundStart start;
  {
    std::lock_guard<std::mutex> g(m.lock);
    if (!m.out) return false;
    // A second play while sounding keeps the current position instead of restarting.
    if (s_->playing) return true;
    s_->playing = true;
    m.voices.push_back(s_);
    start.name = name_;
    start.volume = s_->volume;
  }
  // Called after the lock is released, so the output may call back into the mixer from it without
  // deadlocking.
  m.out->soundStarted(start);
  return true;
}

void SoundBuffer::stop() {
  catchUp();
  Mixer& m = mixer();
  std::lock_guard<std::mutex> g(m.lock);
  s_->playing = false;
  dropVoice(m, s_.get());
}

bool SoundBuffer::setVolume(int32_t v) {
  // Out-of-range values are refused here, not clamped as volumeGain would.
  if (v < kVolumeMin || v > kVolumeMax) return false;
  catchUp();
  double gain = volumeGain(v);
  Mixer& m = mixer();
  std::lock_guard<std::mutex> g(m.lock);
  s_->volume = v;
  s_->gain = gain;
  return true;
}

int32_t SoundBuffer::volume() const {
  std::lock_guard<std::mutex> g(mixer().lock);
  return s_->volume;
}

bool SoundBuffer::playing() const {
  catchUp();
  std::lock_guard<std::mutex> g(mixer().lock);
  return s_->playing;
}

uint32_t SoundBuffer::position() const {
  catchUp();
  std::lock_guard<std::mutex> g(mixer().lock);
  return uint32_t(s_->pos >> 32);
}

// No lock: frames is set at load and never changes.
uint32_t SoundBuffer::frames() const { return s_->frames; }

std::unique_ptr<SoundBuffer> makeSoundBuffer(const WaveData& wave, std::string name, std::string* error) {
  if (!isPlayableFormat(wave.format, error)) return nullptr;
  // Fewer bytes than one block make zero frames, which mixAudio would end at once.
  if (wave.data.size() < wave.format.blockAlign) {
    if (error) *error = "no sample frames";
    return nullptr;
  }
  return std::make_unique<SoundBuffer>(makeState(wave), std::move(name));
}

std::unique_ptr<SoundBuffer> loadSoundBuffer(std::string_view gamePath, std::string* error) {
  WaveData w;
  if (!readWaveFile(gamePath, w, error)) return nullptr;
  return makeSoundBuffer(w, std::string(gamePath), error);
}

bool playSound(std::string_view gamePath, uint32_t) {
  // Any earlier clip stops first, so only one clip sounds at a time.
  stopSound();
  Mixer& m = mixer();
  if (!m.out) return false;
  WaveData w;
  if (!readWaveFile(gamePath, w)) return false;
  if (w.data.size() < w.format.blockAlign) return false;
  auto s = makeState(w);
  {
    std::lock_guard<std::mutex> g(m.lock);
    s->playing = true;
    m.clip = s;
    m.voices.push_back(s);
  }
  SoundStart start;
  start.name = std::string(gamePath);
  start.clip = true;
  m.out->soundStarted(start);
  return true;
}

void stopSound() {
  catchUp();
  Mixer& m = mixer();
  std::lock_guard<std::mutex> g(m.lock);
  if (!m.clip) return;
  m.clip->playing = false;
  dropVoice(m, m.clip.get());
  m.clip.reset();
}

bool soundPlaying() {
  catchUp();
  Mixer& m = mixer();
  std::lock_guard<std::mutex> g(m.lock);
  // clip stays held after it plays out, so this turns false once mixAudio retires it.
  return m.clip && m.clip->playing;
}

}  // namespace pf
