#pragma once
#include <cstdint>

#include "core/Tiles.h"
#include "platform/Window.h"

// The sound object: effects and the dialect voices. Without an audio device it stays failed and
// silent, as after a failed set-up.
class CDxSound {
 public:
  explicit CDxSound(pf::HWND hwnd);
  ~CDxSound() = default;
  CDxSound(const CDxSound&) = delete;
  CDxSound& operator=(const CDxSound&) = delete;

  void SetSoundOn(uint8_t on) { bSoundOn = on; }
  void SetVoiceOn(uint8_t on) { bVoiceOn = on; }
  void PlayEffect(int slot);
  void PlayMjVoice(uint8_t sex, uint8_t variant, tagMj mj);
  void PlayActionVoice(uint8_t sex, uint8_t variant, int slot);
  void SetVolume(int32_t volume);
  void StopMenuWave();
  void StopTinyGameWave();

  uint8_t bFailed = 1;
  uint8_t bSoundOn = 1;
  uint8_t bVoiceOn = 0;
  pf::HWND hWnd;
};

extern CDxSound* pDxSound;
