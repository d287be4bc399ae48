#include "ui/DxSound.h"

CDxSound* pDxSound = nullptr;

// The audio device, the buffers and their loading come with the sound mixer; until then the
// object stays failed, so every call below is the silent game's.
CDxSound::CDxSound(pf::HWND hwnd) : hWnd(hwnd) {}

void CDxSound::PlayEffect(int) {}
void CDxSound::PlayMjVoice(uint8_t, uint8_t, tagMj) {}
void CDxSound::PlayActionVoice(uint8_t, uint8_t, int) {}
void CDxSound::SetVolume(int32_t) {}
void CDxSound::StopMenuWave() {}
void CDxSound::StopTinyGameWave() {}
