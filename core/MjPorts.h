#pragma once
#include <cstdint>
#include <string>

#include "core/Tiles.h"
#include "platform/WinTypes.h"
#include "platform/Window.h"

class CMj;
class CMjPlayer;

// The renderer as the game's rules drive it: the table's pictures, the desk, the flights, the
// effects and the frame.
class IMjView {
 public:
  virtual void ClearDesk() = 0;
  virtual void InitDeskCursor(CMjPlayer& player, int seat) = 0;
  virtual void LoadRoomBackground() = 0;
  virtual void LoadAvatar(int seat, int character) = 0;
  virtual void LoadTableTiles() = 0;
  virtual void PutDeskTile(CMjPlayer& player, int seat, tagMj mj) = 0;
  // The desk block of a save file: 400 occupancy bytes, then 400 tiles, both [column][row].
  static constexpr int kDeskBlockSize = 1200;
  virtual void SaveDesk(uint8_t* block) const = 0;
  virtual void LoadDesk(const uint8_t* block) = 0;
  virtual bool StepFlight(int speed) = 0;
  virtual void StartChipFlight(int from, int to) = 0;
  virtual void StartDiscardFlight(int seat, int col, int row, tagMj mj, CMjPlayer* players) = 0;
  virtual void StartClaimFlight(int claimer, int discarder, tagMj mj) = 0;
  virtual void StartWallFlight(int slot, int seat) = 0;
  virtual void StartDiceRoll(int seat, int a, int b) = 0;
  virtual bool StepDiceRoll() = 0;
  virtual void ShakeFrame() = 0;
  virtual void RippleEffect() = 0;
  virtual void Paint(CMj* game, uint8_t* stackHeights) = 0;
  // As Paint, when nothing outside `part` can have changed since the last frame.
  virtual void PaintPart(CMj* game, uint8_t* stackHeights, const RECT& part) = 0;
  // Whether a frame composed now is the table, with the opponents' faces.
  virtual bool ShowsTable(const CMj* game) const = 0;
  virtual void SwitchScreenMode() = 0;
  // Switches the frame reads: the hands face up, the dice, the running animation, a desk cell's
  // occupancy, and whether the game shows in a window.
  virtual void SetShowHands(uint8_t on) = 0;
  virtual void ShowDice(uint8_t on) = 0;
  virtual void SetAnimKind(uint8_t kind) = 0;
  virtual void SetDeskFlag(int col, int row, uint8_t on) = 0;
  virtual bool IsWindowed() const = 0;
 protected:
  ~IMjView() = default;
};

// The switches the rules turn on the table's widgets: a widget is drawn and hit while visible, and
// a button acts only while enabled as well. The buttons and link labels carry them.
struct MjButtonFlags {
  uint8_t bEnabled = 1;
  uint8_t bVisible = 1;
};
struct MjLinkFlags {
  uint8_t bVisible = 1;
};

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
  // The pointer at x, y over the table, as a mouse move routes it.
  virtual void PointerMoved(CMj& mj, int x, int y) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowScoreSheet() = 0;
  // Draws the player's eye to the window when the turn comes.
  virtual void FlashGameWindow(pf::HWND hwnd) = 0;
  // The save slot chosen on the welcome screen (1 when there is none).
  virtual int SaveSlot() const = 0;
  // Back to the welcome screen with its slots read again.
  virtual void ShowSaveSlots() = 0;
  // Turns the caret of the screen that has one; true when that changes what is drawn.
  virtual bool BlinkCaret() = 0;
  // One tick of the menu's logo; true when the frame changed and wants a redraw, with *part set
  // to the rectangle of the frame that the tick changed.
  virtual bool StepMenuLogo(RECT* part) = 0;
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
