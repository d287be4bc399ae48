/*
 * Constructs and tears down the renderer: desk flags, position tables, saved style, display
 * release.
 */
#include "display/MjDraw.h"

#include "core/MjPlayer.h"
#include "platform/Presenter.h"

CMjDraw::CMjDraw() {
  ClearDesk();
  InitTables();
}

CMjDraw::~CMjDraw() {
  SaveStyle();
  ReleaseAtExit();
}

void CMjDraw::Draw(CMj* game, uint8_t* stackHeights) { Compose(game, stackHeights); }
