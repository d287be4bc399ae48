// Hit tests of the human's hand and the desk grids of the discards.
#include <cstring>

#include "core/Mj.h"
#include "core/MjPlayer.h"
#include "display/MjDraw.h"

namespace {

constexpr int kHandY = 500;
constexpr int kRaise = 15;
constexpr int kGotX = 724;

// The hand band: the standing tiles and the 15 pixels a raised tile rises. Returns the position
// under x, the left tile winning where two cells overlap, or -1 outside the band. A hand of more
// than 13 tiles (a won hand of 14) has no standing band to hit.
int HandPosition(const CMjDraw& d, int n, int x, int y) {
  if (n < 1 || n > 13) return -1;
  const int w = d.szTileCell.x, h = d.szTileCell.y;
  if (y < kHandY - kRaise || y > kHandY + h) return -1;
  if (x < d.ptHandHuman[13 - n].x || x > d.ptHandHuman[12].x + w) return -1;
  for (int i = 0; i < n; ++i) {
    const int left = d.ptHandHuman[13 - n + i].x;
    if (left <= x && x <= left + w) return i;
  }
  return -1;
}

bool OnDrawnTile(const CMjDraw& d, const CMjPlayer& p, int x, int y) {
  return p.bGot && x >= kGotX && x <= kGotX + d.szTileCell.x && y >= kHandY && y <= kHandY + d.szTileCell.y;
}

bool InDesk(int col, int row, int cols, int rows) { return col >= 0 && row >= 0 && col < cols && row < rows; }

}  // namespace

bool CMjDraw::HoverHand(int x, int y, CMjPlayer& player) {
  szTileCell = {51, 60};
  const int n = player.HandCount();
  if (n == 0) return false;
  int& sel = player.nSelect;
  // While 换牌 marks its tiles every tile can be raised, whatever may be discarded.
  const bool exchange = pGame && pGame->nChoosePhase == 2;
  const int p = HandPosition(*this, n, x, y);
  if (p >= 0) {
    if (!exchange && !player.bCanSelect[p]) {
      sel = -1;
      return true;
    }
    if (sel == p) return false;
    if (y < kHandY) {
      if (sel == -1) return false;
      sel = -1;
      return true;
    }
    sel = p;
    return true;
  }
  if (n <= 13 && OnDrawnTile(*this, player, x, y)) {
    if (!exchange && !player.bCanSelect[n]) {
      sel = -1;
      return true;
    }
    if (sel == n) return false;
    sel = n;
    return true;
  }
  if (sel == -1) return false;
  sel = -1;
  return true;
}

bool CMjDraw::HitTestHand(int x, int y, CMjPlayer& player) {
  const int n = player.HandCount();
  int& sel = player.nSelect;
  const int p = HandPosition(*this, n, x, y);
  if (p >= 0) {
    if (pGame && pGame->nChoosePhase == 2) return true;  // the game toggles the exchange mark
    if (sel == p) {
      if (y > kHandY + 45) return false;
      sel = -1;
      return true;
    }
    if (y < kHandY) return false;
    sel = p;
    return true;
  }
  if (n <= 13 && OnDrawnTile(*this, player, x, y)) {
    if (pGame && pGame->nChoosePhase == 2) return true;  // the drawn tile is marked like the others
    if (sel == n) {
      if (y > 545) return false;
      sel = -1;
      return true;
    }
    sel = n;
    return true;
  }
  return false;
}

void CMjDraw::ClearDesk() { std::memset(bDeskUsed, 0, sizeof(bDeskUsed)); }

void CMjDraw::InitDeskCursor(CMjPlayer& player, int seat) {
  const int C = nDeskCols, R = nDeskRows;
  switch (seat) {
    case 0: player.nDeskCol = 2, player.nDeskRow = R - 1; break;
    case 1: player.nDeskCol = C - 1, player.nDeskRow = R; break;
    case 2: player.nDeskCol = C - 3, player.nDeskRow = 0; break;
    case 3: player.nDeskCol = 0, player.nDeskRow = -1; break;
    default: break;
  }
}

// Each seat lays its discards in its own direction from its cursor; when the next cell is taken
// or off its range, the first free cell in the seat's search order is used. Every cell looked at
// lies inside the desk, whatever the cursor holds.
void CMjDraw::PutDeskTile(CMjPlayer& player, int seat, tagMj mj) {
  const int C = nDeskCols, R = nDeskRows;
  const int c = player.nDeskCol, r = player.nDeskRow;
  auto freeCell = [&](int col, int row) { return InDesk(col, row, C, R) && !bDeskUsed[col][row]; };
  int nc = -1, nr = -1;
  auto take = [&](int col, int row) {
    if (!freeCell(col, row)) return false;
    nc = col, nr = row;
    return true;
  };
  auto clampRow = [&](int v) { return v < 0 ? 0 : (v >= R ? R - 1 : v); };
  auto clampCol = [&](int v) { return v < 0 ? 0 : (v >= C ? C - 1 : v); };
  bool found = false;
  switch (seat) {
    case 0:
      if (c + 1 <= C - 4) found = take(c + 1, r);
      for (int row = clampRow(r - 1); !found && row >= 1; --row)
        for (int col = 3; !found && col <= C - 1; ++col) found = take(col, row);
      break;
    case 1:
      if (r - 1 >= 0) found = take(c, r - 1);
      for (int col = clampCol(c - 1); !found && col >= 1; --col)
        for (int row = R - 1; !found && row >= 1; --row) found = take(col, row);
      break;
    case 2:
      if (c - 1 >= 3) found = take(c - 1, r);
      for (int row = r + 1 < 0 ? 0 : r + 1; !found && row <= R - 1; ++row)
        for (int col = C - 4; !found && col >= 4; --col) found = take(col, row);
      break;
    case 3:
      if (r + 1 < R) found = take(c, r + 1);
      for (int col = c + 1 < 0 ? 0 : c + 1; !found && col <= C - 1; ++col)
        for (int row = 0; !found && row <= R - 1; ++row) found = take(col, row);
      break;
    default: break;
  }
  if (!found) return;  // no free cell: the discard is not shown on the desk
  player.nDeskCol = nc;
  player.nDeskRow = nr;
  wDeskTile[nc][nr] = static_cast<uint16_t>(static_cast<uint8_t>(mj.rank) | (static_cast<uint8_t>(mj.suit) << 8));
  bDeskUsed[nc][nr] = 1;
}

void CMjDraw::SaveDesk(uint8_t* block) const {
  for (int c = 0; c < 20; ++c)
    for (int r = 0; r < 20; ++r) {
      const int cell = 20 * c + r;
      block[cell] = bDeskUsed[c][r];
      block[400 + 2 * cell] = static_cast<uint8_t>(wDeskTile[c][r] & 0xFF);
      block[400 + 2 * cell + 1] = static_cast<uint8_t>(wDeskTile[c][r] >> 8);
    }
}

void CMjDraw::LoadDesk(const uint8_t* block) {
  for (int c = 0; c < 20; ++c)
    for (int r = 0; r < 20; ++r) {
      const int cell = 20 * c + r;
      bDeskUsed[c][r] = block[cell];
      wDeskTile[c][r] = static_cast<uint16_t>(block[400 + 2 * cell] | (block[400 + 2 * cell + 1] << 8));
    }
}
