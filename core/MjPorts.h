#pragma once
#include <cstdint>
#include <string>

#include "core/Tiles.h"
#include "platform/Window.h"

class CMj;

// What the game object asks of the layers above it. core/ declares them; the sound object, the
// screens and the online client implement them, and start-up installs them.

// The sound object: effects and the seats' voices.
class IMjSound {
 public:
  virtual ~IMjSound() = default;
  virtual void SetSoundOn(uint8_t on) = 0;
  virtual void SetVoiceOn(uint8_t on) = 0;
  virtual void PlayEffect(int slot) = 0;
  virtual void PlayMjVoice(uint8_t sex, uint8_t variant, tagMj mj) = 0;
  virtual void PlayActionVoice(uint8_t sex, uint8_t variant, int slot) = 0;
  virtual void StopTinyGameWave() = 0;
};

// The screens over the table: the message overlay, the score sheet, the window's flash, the save
// slots, the carets and the menu's logo.
class IMjScreens {
 public:
  virtual ~IMjScreens() = default;
  // The game object's start-up makes, at their places in it, the sound object, the screens with
  // the music object, and the chat box; its end frees them.
  virtual void MakeSound(pf::HWND hwnd) = 0;
  virtual void MakeScreens(CMj& mj) = 0;
  virtual void MakeChatBox(CMj& mj) = 0;
  virtual void FreeAll(CMj& mj) = 0;
  virtual void ShowModeForm() = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowScoreSheet() = 0;
  // Draws the player's eye to the window when the turn comes.
  virtual void FlashGameWindow(pf::HWND hwnd) = 0;
  // The save slot chosen on the welcome screen (1 when there is none).
  virtual int SaveSlot() const = 0;
  // Back to the welcome screen with its slots read again.
  virtual void ShowSaveSlots() = 0;
  // Turns the caret of the screen that has one; true when that screen wants a redraw.
  virtual bool BlinkCaret() = 0;
  // One tick of the menu's logo; true when the frame changed and wants a redraw.
  virtual bool StepMenuLogo() = 0;
};

// The online client: a message goes to the server.
class IMjNet {
 public:
  virtual ~IMjNet() = default;
  virtual void Send(const uint8_t* msg, int length) = 0;
};

// Installed at start-up; null where nothing implements them (the game object then has no screens,
// no sound and no server).
extern IMjSound* pMjSound;
extern IMjScreens* pMjScreens;
extern IMjNet* pMjNet;
