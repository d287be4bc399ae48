#include "display/MjDraw.h"

#include "core/MjPlayer.h"
#include "platform/Presenter.h"

pf::Surface* lpDDSPla = nullptr;
uint8_t bFullScreen = 0;

// The tables matter only for windows on desktops that are not RGB565; they come with the display.
void BuildColorTables() {}

CMjDraw::CMjDraw() { ClearDesk(); }

CMjDraw::~CMjDraw() {
  if (lpDDSPla == composition_.get()) lpDDSPla = nullptr;
}

// Both set-ups create the composition surface; the display modes, the picture list, the ripple
// and the clipper come with the display.
bool CMjDraw::InitFullScreen(pf::HWND) {
  bWindowed = 0;
  composition_ = std::make_unique<pf::Surface>(pf::kScreenWidth, pf::kScreenHeight);
  lpDDSPla = composition_.get();
  return true;
}

bool CMjDraw::InitWindowed() {
  bWindowed = 1;
  composition_ = std::make_unique<pf::Surface>(pf::kScreenWidth, pf::kScreenHeight);
  lpDDSPla = composition_.get();
  return true;
}

// The layout points and the places of the table's buttons come with the display.
void CMjDraw::InitLayout() {}

// Switching between full screen and a window comes with the display.
void CMjDraw::SwitchScreenMode() {}

void CMjDraw::Paint(CMj* game, uint8_t* stackHeights) {
  Compose(game, stackHeights);
  Present();
}

void CMjDraw::Draw(CMj* game, uint8_t* stackHeights) { Compose(game, stackHeights); }

// The painters come with the display: until then the frame stays as the surface was made.
void CMjDraw::Compose(CMj*, uint8_t*) {}

int CMjDraw::Present() {
  if (!lpDDSPla) return -1;
  pf::present(lpDDSPla->pixels.data(), lpDDSPla->pitch);
  return 0;
}

// Flights come with the animations; until then a flight has arrived at once.
bool CMjDraw::StepFlight(int) { return true; }

// The hit tests of the human's hand come with the desk grids and hit tests.
bool CMjDraw::HitTestHand(int, int, CMjPlayer&) { return false; }
bool CMjDraw::HoverHand(int, int, CMjPlayer&) { return false; }

void CMjDraw::ClearDesk() {
  for (auto& col : bDeskUsed)
    for (auto& cell : col) cell = 0;
}

// The desk cursors come with the desk grids.
void CMjDraw::InitDeskCursor(CMjPlayer&, int) {}
