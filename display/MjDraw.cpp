#include "display/MjDraw.h"

#include "core/MjPlayer.h"
#include "platform/Presenter.h"

CMjDraw::CMjDraw() { ClearDesk(); }

CMjDraw::~CMjDraw() { ReleaseAtExit(); }

// The layout points and the places of the table's buttons come with the display.
void CMjDraw::InitLayout() {}

void CMjDraw::Draw(CMj* game, uint8_t* stackHeights) { Compose(game, stackHeights); }

// The painters come with the display: until then the frame stays as the surface was made.
void CMjDraw::Compose(CMj*, uint8_t*) {}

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
