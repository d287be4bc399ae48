#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/MjPorts.h"
#include "core/Tiles.h"
#include "platform/Sound.h"
#include "platform/Window.h"

// The sound object: the effects and the dialect voices, each a buffer loaded whole at start and
// played once. Without a sound device it stays failed and every call is silent.
class CDxSound : public IMjSound {
 public:
  using Buffer = std::unique_ptr<pf::SoundBuffer>;
  static constexpr int kBanks = 4;
  static constexpr int kBankSlots = 35;
  static constexpr int kEffects = 10;

  explicit CDxSound(pf::HWND hwnd);
  ~CDxSound();
  CDxSound(const CDxSound&) = delete;
  CDxSound& operator=(const CDxSound&) = delete;

  void SetSoundOn(uint8_t on) override { bSoundOn = on; }
  void SetVoiceOn(uint8_t on) override { bVoiceOn = on; }
  void PlayEffect(int slot) override;
  void PlayMjVoice(uint8_t sex, uint8_t variant, tagMj mj) override;
  void PlayActionVoice(uint8_t sex, uint8_t variant, int slot) override;
  void SetVolume(int32_t volume);
  void StopMenuWave();
  void StopTinyGameWave() override;
  Buffer LoadWave(const std::string& path);
  void LoadVoiceBank(int bank, bool male);

  // The bank a speaker's sex and voice variant choose: male 0 or 1, female 2 or 3.
  static int VoiceBank(uint8_t sex, uint8_t variant);

  uint8_t bFailed = 1;
  uint8_t bSoundOn = 1;
  uint8_t bVoiceOn = 0;
  Buffer voice[kBanks][kBankSlots];
  Buffer effect[kEffects];
  Buffer tinyGame;
  pf::HWND hWnd;

 private:
  static void Play(const Buffer& b) {
    if (b) b->play();
  }
};

extern CDxSound* pDxSound;
