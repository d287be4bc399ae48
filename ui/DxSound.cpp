#include "ui/DxSound.h"

#include "platform/Path.h"
#include "log/Log.h"

CDxSound* pDxSound = nullptr;

namespace {

const char kMaleFolder[] = "Wave\\四川话\\男声\\";
const char kFemaleFolder[] = "Wave\\四川话\\女声\\";
// Slots 27 to 32 of a bank; 33 and 34 stay empty.
const char* const kWords[] = {"peng.wav", "gang.wav", "hu.wav", "zimo.wav", "dianpao.wav", "dian2.wav"};

}  // namespace

CDxSound::CDxSound(pf::HWND hwnd) : hWnd(hwnd) {
  // The newest sound object is the one the game plays through.
  pMjSound = this;
  // Without an audio device the object stays failed, and every sound is silent.
  if (!pf::audioOutput()) {
    Log.Trace("DirectSoundCreate失败!\n");
    return;
  }

  // The effects, each in the slot the game plays it from; a file that does not load leaves its
  // slot silent.
  const std::string dir = pf::programFolder();
  effect[0] = LoadWave(dir + "Wave\\sezi.wav");
  effect[1] = LoadWave(dir + "Wave\\DaPai.wav");
  effect[2] = LoadWave(dir + "Wave\\Menu.wav");
  tinyGame = LoadWave(dir + "Wave\\TinyGame.wav");
  effect[3] = LoadWave(dir + "Wave\\action.wav");
  effect[4] = LoadWave(dir + "Wave\\Empire.wav");
  effect[5] = LoadWave(dir + "Wave\\Click.wav");
  effect[6] = LoadWave(dir + "Wave\\move.wav");
  effect[7] = LoadWave(dir + "Wave\\givemj.wav");
  effect[8] = LoadWave(dir + "Wave\\win.wav");

  // The device works. Sound is on, but tiles and claims are spoken only once the settings switch
  // the voices on; until then each plays givemj.wav.
  bSoundOn = 1;
  bFailed = 0;
  bVoiceOn = 0;

  // The voices: two banks of each sex, picked by a seat's voice variant, both holding the same
  // files.
  LoadVoiceBank(0, true);
  LoadVoiceBank(1, true);
  LoadVoiceBank(2, false);
  LoadVoiceBank(3, false);
}

// Every buffer goes with its slot.
CDxSound::~CDxSound() {
  if (pMjSound == this) pMjSound = nullptr;
}

CDxSound::Buffer CDxSound::LoadWave(const std::string& path) {
  // A missing or damaged file, or one in a format the device does not take, gives no buffer.
  return pf::loadSoundBuffer(path);
}

void CDxSound::LoadVoiceBank(int bank, bool male) {
  if (bFailed || bank < 0 || bank >= kBanks) return;
  for (Buffer& b : voice[bank]) b.reset();
  const std::string dir = pf::programFolder() + (male ? kMaleFolder : kFemaleFolder);
  const char* const prefix[3] = {"cw", "cs", "ct"};
  for (int suit = 0; suit < 3; suit++)
    for (int rank = 1; rank <= 9; rank++)
      voice[bank][suit * 9 + rank - 1] = LoadWave(dir + prefix[suit] + std::to_string(rank) + ".wav");
  for (int i = 0; i < 6; i++) voice[bank][27 + i] = LoadWave(dir + kWords[i]);
}

int CDxSound::VoiceBank(uint8_t sex, uint8_t variant) {
  if (sex == 1) return variant == 1 ? 0 : 1;
  return variant == 1 ? 2 : 3;
}

void CDxSound::PlayEffect(int slot) {
  if (!bSoundOn || bFailed || slot < 0 || slot >= kEffects) return;
  Play(effect[slot]);
}

void CDxSound::PlayMjVoice(uint8_t sex, uint8_t variant, tagMj mj) {
  if (bFailed) return;
  if (!bVoiceOn) {
    PlayEffect(7);
    return;
  }
  int slot = mj.suit * 9 + mj.rank - 1;
  if (slot < 0 || slot >= kBankSlots || !bSoundOn) return;
  Play(voice[VoiceBank(sex, variant)][slot]);
}

void CDxSound::PlayActionVoice(uint8_t sex, uint8_t variant, int slot) {
  if (bFailed) return;
  if (!bVoiceOn) {
    PlayEffect(7);
    return;
  }
  if (!bSoundOn || slot < 27 || slot >= kBankSlots) return;
  Play(voice[VoiceBank(sex, variant)][slot]);
}

void CDxSound::SetVolume(int32_t volume) {
  for (auto& bank : voice)
    for (Buffer& b : bank)
      if (b) b->setVolume(volume);
  for (Buffer& b : effect)
    if (b) b->setVolume(volume);
}

void CDxSound::StopMenuWave() {
  if (!bFailed && effect[2]) effect[2]->stop();
}

void CDxSound::StopTinyGameWave() {
  if (!bFailed && tinyGame) tinyGame->stop();
}
