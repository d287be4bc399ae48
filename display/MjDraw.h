#pragma once
#include <cstdint>
#include <memory>

#include "core/Tiles.h"
#include <vector>

#include "display/DDraw.h"
#include "platform/Surface.h"
#include "platform/Window.h"

class CMj;
class CMjPlayer;
class CBitButtonArray;

struct MjPoint {
  int32_t x = 0, y = 0;
};

// 1 full screen, 0 a window: start-up chooses, the mode switch flips it.
extern uint8_t bFullScreen;

// Fills the colour tables of windows on desktops of other formats.
void BuildColorTables();

// The table renderer, in the form the game object drives it now: its set-up creates the
// composition surface and its present hands that surface to the window. Pictures, layout,
// painters, animations and desk grids come with the display.
class CMjDraw {
 public:
  CMjDraw();
  ~CMjDraw();
  CMjDraw(const CMjDraw&) = delete;
  CMjDraw& operator=(const CMjDraw&) = delete;

  void SetGame(CMj* game) { pGame = game; }
  void SetLink(CBitButtonArray* buttons) { pButtons = buttons; }

  bool InitFullScreen(pf::HWND hwnd);
  bool InitWindowed();
  void InitLayout();
  void SwitchScreenMode();

  // Composes the frame and presents it; Draw only composes.
  void Paint(CMj* game, uint8_t* stackHeights);
  void Draw(CMj* game, uint8_t* stackHeights);
  void Compose(CMj* game, uint8_t* stackHeights);
  int Present();

  void SetShowHands(uint8_t on) { bShowHands = on; }
  void ShowDice(uint8_t on) { bShowDice = on; }
  void SetAnimKind(uint8_t kind) { nAnimKind = kind; }
  bool StepFlight(int speed);
  bool HitTestHand(int x, int y, CMjPlayer& player);
  bool HoverHand(int x, int y, CMjPlayer& player);
  void ClearDesk();
  void InitDeskCursor(CMjPlayer& player, int seat);

  // Pictures, flights and desk cells that the hand calls; they come with the display. Until then
  // a flight has arrived as soon as it starts.
  void LoadRoomBackground() {}
  void LoadAvatar(int, int) {}
  void LoadTableTiles() {}
  void PutDeskTile(CMjPlayer&, int, tagMj) {}
  void SetDeskFlag(int col, int row, uint8_t on) {
    if (col >= 0 && col < 20 && row >= 0 && row < 20) bDeskUsed[col][row] = on;
  }
  void StartChipFlight(int, int) {}
  void StartDiscardFlight(int, int, int, tagMj, CMjPlayer*) {}
  void StartClaimFlight(int, int, tagMj) {}
  void StartWallFlight(int, int) {}
  void StartDiceRoll(int, int a, int b) {
    nDie1 = a;
    nDie2 = b;
    nFlyStep = 0;
    ptFlyNow = MjPoint{500, 10};
  }
  // The dice roll down and to the left for fifteen steps.
  bool StepDiceRoll() {
    ++nFlyStep;
    ptFlyNow.x -= 8;
    ptFlyNow.y += 20;
    return nFlyStep >= 15;
  }

  int32_t nScreenW = 800, nScreenH = 600;
  CMj* pGame = nullptr;
  CBitButtonArray* pButtons = nullptr;
  MjPoint ptFlyStart, ptFlyTarget, ptFlyNow;
  int32_t nFlyStep = 0;
  int32_t nDie1 = 0, nDie2 = 0;
  uint8_t bShowDice = 0;
  tagMj mjFlying{0, 0};
  uint8_t bShowHands = 0;
  uint8_t nAnimKind = 0;
  uint16_t wDeskTile[20][20] = {};
  uint8_t bDeskUsed[20][20] = {};
  uint8_t bDeskDrawn[20][20] = {};
  int32_t nDeskCols = 0, nDeskRows = 0;
  uint8_t bWindowed = 1;

  // The display: set-up, presenting, lost surfaces, the switch (MjDrawSetup.cpp).
  uint8_t bScreen565 = 0;
  LPDIRECTDRAWSURFACE lpDDSWave = nullptr;  // the ripple's target, like lpDDSPla
  HRESULT RestoreSurfaces();
  void ReleaseDisplay();
  void ReleaseAtExit();
  void ReleaseFrameSurfaces();
  // Screen effects (Effects.cpp): the shake and the ripple with its two height maps.
  void ShakeFrame();
  void RippleEffect();
  int InitRipple();
  void RippleDrop(int x, int y, int radius, int depth);
  void RippleStep();
  void RippleRender(LPDIRECTDRAWSURFACE source, LPDIRECTDRAWSURFACE target);
  void RippleFrame();
  void OnTableMouseUp() {}
  std::vector<int16_t> waveMap[2];
  int nWaveCur = 0;  // which map is the current one
  uint8_t bClassic = 0;

 private:
};
