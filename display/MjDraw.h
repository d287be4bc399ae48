#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/MjPorts.h"
#include "core/Tiles.h"
#include <vector>

#include "graphics/DDraw.h"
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
// The side whose wall sheet draws the tile flying from the wall.
extern int32_t nFlySide;

// Fills the colour tables of windows on desktops of other formats.
void BuildColorTables();

// The table renderer, the game object's view: its set-up creates the composition surface that
// every painter draws on, and its present hands that surface to the window. It keeps the table's
// pictures, its layout, the animations and the desk grids.
class CMjDraw : public IMjView {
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
  // Fills the fixed position tables; the constructor runs it.
  void InitTables();
  // Writes SET.ini [Window] Style (1 for the newer look) when the game's display was up.
  void SaveStyle();
  void SwitchScreenMode() override;

  // Composes the frame and presents it; Draw only composes.
  void Paint(CMj* game, uint8_t* stackHeights) override;
  void PaintPart(CMj* game, uint8_t* stackHeights, const RECT& part) override;
  void Draw(CMj* game, uint8_t* stackHeights);
  void Compose(CMj* game, uint8_t* stackHeights);
  // Whether a frame composed now is the table, with the opponents' faces, rather than the logo
  // or a screen that fills the whole frame.
  bool ShowsTable(const CMj* game) const override;
  // Shows what changed since the last frame; with `within`, the caller knows that nothing
  // outside it changed.
  int Present(const RECT* within = nullptr);
  // The next present shows the whole frame (the screen no longer holds the last one).
  void ShowAllNext() { bShowAll = 1; }

  void SetShowHands(uint8_t on) override { bShowHands = on; }
  void ShowDice(uint8_t on) override { bShowDice = on; }
  void SetAnimKind(uint8_t kind) override { nAnimKind = kind; }
  bool IsWindowed() const override { return bWindowed != 0; }
  bool StepFlight(int speed) override;
  bool HitTestHand(int x, int y, CMjPlayer& player);
  bool HoverHand(int x, int y, CMjPlayer& player);
  void ClearDesk() override;
  void InitDeskCursor(CMjPlayer& player, int seat) override;

  // Pictures that change with the game: the room, the opponents' faces, the desk-tile sheet.
  void LoadRoomBackground() override;
  void LoadAvatar(int seat, int character) override;
  void LoadTableTiles() override;

  // Desk grids: a discard's cell, found by walking from the seat's cursor.
  void PutDeskTile(CMjPlayer& player, int seat, tagMj mj) override;
  void SetDeskFlag(int col, int row, uint8_t on) override {
    if (col >= 0 && col < 20 && row >= 0 && row < 20) bDeskUsed[col][row] = on;
  }
  void SaveDesk(uint8_t* block) const override;
  void LoadDesk(const uint8_t* block) override;

  // Animations: one at a time, drawn by the frame according to nAnimKind.
  void StartChipFlight(int from, int to) override;
  void StartDiscardFlight(int seat, int col, int row, tagMj mj, CMjPlayer* players) override;
  void StartClaimFlight(int claimer, int discarder, tagMj mj) override;
  void StartWallFlight(int slot, int seat) override;
  void StartDiceRoll(int seat, int a, int b) override;
  bool StepDiceRoll() override;
  void Repaint();

  // Painters (the frame's parts), drawing onto lpDDSPla.
  void DrawTile(tagMj mj, int side, int x, int y, double scale, int pos);
  void DrawTileUnscaled(tagMj mj, int side, int x, int y) { DrawTile(mj, side, x, y, 1.0, 0); }
  void DrawWinTileBox(tagMj mj, int x, int y, int box, bool face);
  void DrawWinTileFace(tagMj mj, int x, int y, int box, bool face);
  void DrawTileBacks(int x, int y, int side, int pos);
  void DrawWallStack(int x, int y, int side, int col, int layer, double scale);
  void DrawDeskCell(tagMj mj, int col, int row);
  void DrawDeskTiles();
  void DrawWalls(uint8_t* stackHeights);
  void DrawHandHuman(CMjPlayer& p, uint8_t faceUp);
  void DrawMeldsHuman(CMjPlayer& p);
  void DrawHandRight(CMjPlayer& p, uint8_t faceUp);
  void DrawHandTop(CMjPlayer& p, uint8_t faceUp);
  void DrawHandLeft(CMjPlayer& p, uint8_t faceUp);
  void DrawWinTiles(CMj* game);
  void DrawAvatars(CMj* game);
  void DrawNamePlates(CMj* game);
  void DrawNumbers(CMj* game);
  void DrawActionMarks(CMj* game);
  void DrawDice();
  void DrawFlying();
  void DrawQuePanel();
  MjPoint QuePanelSize() const;

  int32_t nScreenW = 800, nScreenH = 600;
  CMj* pGame = nullptr;
  CBitButtonArray* pButtons = nullptr;
  MjPoint ptFlyStart, ptFlyTarget, ptFlyNow;
  int32_t nFlyStep = 0;
  int32_t nDie1 = 0, nDie2 = 0;
  uint8_t bShowDice = 0;
  tagMj mjFlying{0, 0};
  uint8_t bFlyFaceDown = 0;  // the flying discard is one laid face down (隐形牌)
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
  RECT ChangedPart(const RECT* within = nullptr);
  std::vector<uint16_t> shownFrame;  // the composition as last shown
  uint8_t bShowAll = 1;
  HRESULT RestoreSurfaces();
  void ReleaseDisplay();
  void ReleaseAtExit();
  void ReleaseFrameSurfaces();
  // Screen effects (Effects.cpp): the shake and the ripple with its two height maps.
  void ShakeFrame() override;
  void RippleEffect() override;
  int InitRipple();
  void RippleDrop(int x, int y, int radius, int depth);
  void RippleStep();
  void RippleRender(LPDIRECTDRAWSURFACE source, LPDIRECTDRAWSURFACE target);
  void RippleFrame();
  void OnTableMouseUp() {}
  std::vector<int16_t> waveMap[2];
  int nWaveCur = 0;  // which map is the current one
  uint8_t bClassic = 0;

  // Fixed screen points (top-left corners of what is drawn there).
  MjPoint ptHandLeft[14], ptHandRight[14], ptHandHuman[14], ptHandTop[14];
  MjPoint ptMeldHuman[14], ptMeldTop[14], ptMeldLeft[14], ptMeldRight[14];
  MjPoint ptWallA[54], ptWallB[54];
  MjPoint ptDeskGrid[14][6];
  // Where each wall stack was drawn in the last frame.
  MjPoint ptWallStack[54];
  MjPoint szTileCell{51, 60};
  // Layout points, by seat, set by InitLayout from the pictures' sizes.
  MjPoint ptDiscardFrom[4], ptChip[4], ptPlate[4], ptAction[4], ptAvatar[4];
  MjPoint ptDeskBase, ptHandOrigin;
  // Set by the painters every frame.
  MjPoint ptDrawTarget[4], ptRainWind[4];
  // The role pictures each opponent was last loaded from; the same path is not loaded again.
  std::string strAvatarPath[4];

 private:
};
