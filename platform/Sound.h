#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/WaveFile.h"

// Sound: one-shot buffers made from PCM (each plays once from where it stands and is never
// restarted while it sounds), one clip voice for whole files played by name, and our own mixer
// that an output (the SDL audio device or the headless recorder) pulls stereo 16-bit frames from.
// The game calls everything here from its one thread; only mixAudio runs on the output's thread.
namespace pf {

// Volume in hundredths of a decibel: 0 is the sound as recorded, -10000 (-100 dB) the quietest.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
// The amplitude factor of a volume: 10^(v / 2000).
double volumeGain(int32_t hundredthsDb);

// What the mixer tells the output each time a sound really starts.
struct SoundStart {
  std::string name;     // the buffer's name (its file, as loaded) or the clip's game path
  bool clip = false;    // the clip voice rather than a buffer
  int32_t volume = 0;   // the buffer's volume when it started; 0 for a clip
};

// Where mixed sound goes. Every call but mixAudio's comes from the game's thread.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int sampleRate() const = 0;
  virtual void soundStarted(const SoundStart&) {}
  // Called before the game looks at or changes what sounds: an output that runs on the game's
  // clock (the recorder) mixes up to now first. Never called with the mixer's lock held.
  virtual void catchUp() {}
};

// The output in force; null (the start) means there is no sound device. Changing it silences
// every buffer and the clip. The caller keeps ownership.
AudioOutput* audioOutput();
void setAudioOutput(AudioOutput* out);

// Mixes the next `frames` stereo frames (interleaved, 2 x int16 each) of everything that sounds
// at `rate` frames a second, saturating, and moves every voice on. Safe from any one thread.
// Returns how many voices still sound afterwards.
int mixAudio(int16_t* out, int frames, int rate);

// A buffer of PCM in the format it was made from. Dropping it silences it.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Plays once from the current position. A buffer that is sounding goes on untouched. False when
  // there is no output.
  bool play();
  // Stops it where it is; the next play goes on from there.
  void stop();
  // False (volume unchanged) outside kVolumeMin..kVolumeMax.
  bool setVolume(int32_t hundredthsDb);
  int32_t volume() const;
  bool playing() const;
  // Frames from the start; back to 0 when the buffer has played to its end.
  uint32_t position() const;
  uint32_t frames() const;
  const std::string& name() const { return name_; }

  // Made by makeSoundBuffer; the state is the mixer's.
  struct State;
  SoundBuffer(std::shared_ptr<State> s, std::string name) : s_(std::move(s)), name_(std::move(name)) {}

 private:
  std::shared_ptr<State> s_;
  std::string name_;
};

// A buffer holding the data in its format; null and why when the format is not playable.
std::unique_ptr<SoundBuffer> makeSoundBuffer(const WaveData& wave, std::string name, std::string* error = nullptr);
// A buffer from a RIFF WAVE file (WaveFile.h), named by its game path.
std::unique_ptr<SoundBuffer> loadSoundBuffer(std::string_view gamePath, std::string* error = nullptr);

// The clip voice, as the classic PlaySound: a clip always plays asynchronously from the named
// file with no default sound in its place; a new clip stops the one still sounding, even when
// the new one cannot be played. Buffer volumes do not touch it. The flags are accepted as given.
constexpr uint32_t kSndSync = 0x0000;
constexpr uint32_t kSndAsync = 0x0001;
constexpr uint32_t kSndNoDefault = 0x0002;
constexpr uint32_t kSndFilename = 0x00020000;
bool playSound(std::string_view gamePath, uint32_t flags = kSndAsync | kSndFilename | kSndNoDefault);
void stopSound();
bool soundPlaying();  // the clip voice

}  // namespace pf
