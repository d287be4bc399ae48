// The table's painters and the frame they compose. A frame is painted whole, back to front, so no
// painter has to erase what the last frame left. Only the desk-tile sheet is kept: each desk face
// is drawn into it from its image once and blitted from there after.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Mj.h"
#include "core/MjPlayer.h"
#include "CxImage/CxImage.h"
#include "display/MjDraw.h"
#include "graphics/Picture.h"
#include "graphics/PictureList.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "ui/BitForm.h"
#include "ui/DxLinkLabel.h"
#include "ui/Forms.h"

namespace {

constexpr uint32_t kKeyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
// A plate holds the name from x + 20, the coin sign of its picture from x + 87 and the digits
// from x + 110; the name ends before the coin sign.
constexpr int kPlateNameRight = 86;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Points of a 14-point table, read only inside it whatever count the record holds.
MjPoint At(const MjPoint* table, int i) { return table[Clamp(i, 0, 13)]; }

void Blt(const MjSurface& s, int x, int y, int l, int t, int r, int b, uint32_t flags = kKeyed) {
  if (!s.lp || !lpDDSPla) return;
  RECT rc{l, t, r, b};
  lpDDSPla->BltFast(x, y, s.lp, &rc, flags);
}
void BltWhole(const MjSurface& s, int x, int y) { Blt(s, x, y, 0, 0, s.width(), s.height()); }
void Alpha(const MjSurface& s, int x, int y, int l, int t, int r, int b, int alpha) {
  if (s.lp && lpDDSPla) AlphaBltSurface(s.lp, x, y, l, t, r, b, alpha);
}

bool RankOk(tagMj mj) { return mj.rank >= 1 && mj.rank <= 9 && mj.suit >= 0; }

// Draws the cell of a tile's face from a 9 x 4 face image into a surface at (x, y): the whole
// image is placed so that the cell falls on (x, y), clipped to that one cell.
void DrawFaceImage(CxImage* img, LPDIRECTDRAWSURFACE target, tagMj mj, int x, int y) {
  if (!img || !img->IsValid() || !target || !RankOk(mj)) return;
  const int cw = static_cast<int>(img->GetWidth()) / 9, ch = static_cast<int>(img->GetHeight()) / 4;
  const int suit = mj.suit > 3 ? 3 : mj.suit;
  pf::Dc* dc = nullptr;
  if (target->GetDC(&dc) != DD_OK || !dc) return;
  RECT clip{x, y, x + cw, y + ch};
  img->Draw(dc, x - cw * (mj.rank - 1), y - ch * suit, -1, -1, &clip);
  target->ReleaseDC(dc);
}

// Cell (col, row) of a sheet cut as the desk's 14 x 6 cells, drawn at (x, y).
void BltDeskCell(const MjSurface& sheet, int col, int row, int x, int y) {
  const int cw = sheet.width() / 14, ch = sheet.height() / 6;
  Blt(sheet, x, y, cw * col, ch * row, cw * col + cw, ch * row + ch);
}

// Text straight onto the composition surface.
pf::Surface* Composition() { return lpDDSPla ? lpDDSPla->pixels16() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- pictures that change

void CMjDraw::LoadRoomBackground() {
  pf::srandFromTime();
  const int n = pf::rand() % 6 + 1;
  ReloadJpegSurface("Graphic\\newstyle\\room" + std::to_string(n) + ".jpg", &Pics.room.lp, &Pics.room.rc);
}

void CMjDraw::LoadAvatar(int seat, int character) {
  if (seat < 1 || seat > 3 || character < 1 || character > 18) return;
  static const char* const kSide[4] = {"", "\\Right\\", "\\Up\\", "\\Left\\"};
  const std::string folder = "Graphic\\Avatar\\" + std::to_string(character) + kSide[seat];
  const std::string role = folder + "role.bmp";
  if (role == strAvatarPath[seat]) return;
  strAvatarPath[seat] = role;
  ReloadBmpSurface(role, &Pics.figure[seat].lp, &Pics.figure[seat].rc);
  SetSurfaceColorKey(&Pics.figure[seat].lp);
  ReloadBmpSurface(folder + "出牌.bmp", &Pics.discardFig[seat][0].lp, &Pics.discardFig[seat][0].rc);
  SetSurfaceColorKey(&Pics.discardFig[seat][0].lp);
}

void CMjDraw::LoadTableTiles() {
  ReloadBmpSurface("Graphic\\pai\\tablemj.bmp", &Pics.tableMj.lp, &Pics.tableMj.rc);
  SetSurfaceColorKey(&Pics.tableMj.lp);
  std::memset(bDeskDrawn, 0, sizeof(bDeskDrawn));
}

// ---------------------------------------------------------------- tile primitives

void CMjDraw::DrawWinTileBox(tagMj mj, int x, int y, int box, bool face) {
  if (box < 0 || box > 13) box = 0;
  Blt(Pics.pai, x, y, 51 * box, 0, 51 * box + 51, 60);
  if (!face || !RankOk(mj)) return;
  const int fw = Pics.mjOld.width() / 9, fh = Pics.mjOld.height() / 5;
  const int l = fw * (mj.rank - 1), t = fh * mj.suit;
  Blt(Pics.mjOld, x + (box == 13 ? 4 : 2), y + 13, l, t, l + fw, t + fh);
}

void CMjDraw::DrawWinTileFace(tagMj mj, int x, int y, int, bool face) {
  Alpha(Pics.pai, x, y, 51 * 6, 0, 51 * 6 + 51, 60, 120);
  if (!face || !RankOk(mj)) return;
  const int fw = Pics.mjOld.width() / 9, fh = Pics.mjOld.height() / 5;
  const int l = fw * (mj.rank - 1), t = fh * mj.suit;
  Alpha(Pics.mjOld, x + 2, y + 13, l, t, l + fw, t + fh, 120);
}

void CMjDraw::DrawTileBacks(int x, int y, int side, int pos) {
  if (side < 1 || side > 3) return;
  if (pos < 0 || pos > 13) pos = 6;
  const int w = side == 2 ? 24 : 40, h = side == 2 ? 32 : 52;
  Blt(Pics.back[side], x, y, w * pos, 0, w * pos + w, h);
}

void CMjDraw::DrawTile(tagMj mj, int side, int x, int y, double, int pos) {
  if (pos < 0 || pos > 13) pos = 0;
  if (mj.rank < 1 || mj.rank > 9 || mj.suit < 0) return;
  const MjSurface* sheet = nullptr;
  switch (side) {
    case 0: sheet = &Pics.laidOwn[pos + 1]; break;
    case 1: sheet = &Pics.laidRight[pos + 1]; break;
    case 3: sheet = &Pics.laidSide[pos + 1]; break;
    case 2: {
      static const int kTopSheet[14] = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5};
      sheet = &Pics.laidTop[kTopSheet[pos]];
      break;
    }
    default: return;
  }
  const int cw = sheet->width() / 9, ch = sheet->height() / 4;
  const int row = mj.suit > 2 ? 3 : mj.suit;
  const int l = cw * (mj.rank - 1), t = ch * row;
  int r = l + cw;
  if (side == 1 && x + cw > 800) r = l + (800 - x);  // cut at the screen's right edge
  if (r <= l) return;
  Blt(*sheet, x, y, l, t, r, t + ch);
}

void CMjDraw::DrawWallStack(int x, int y, int side, int col, int layer, double) {
  static const MjPoint kCell[4] = {{35, 28}, {49, 26}, {19, 14}, {49, 26}};
  if (side < 0 || side > 3) return;
  const MjPoint c = kCell[side];
  const int row = layer == 1 ? 0 : 1;
  Blt(Pics.wall[side], x, y, c.x * col, c.y * row, c.x * col + c.x, c.y * row + c.y);
}

// ---------------------------------------------------------------- the desk

void CMjDraw::DrawDeskCell(tagMj mj, int col, int row) {
  if (col < 0 || col >= 14 || row < 0 || row >= 6) return;
  const MjPoint at = ptDeskGrid[col][row];
  // A discard laid face down (隐形牌) shows its back for the rest of the hand; its face never goes
  // into the sheet.
  if (pGame && pGame->bHiddenDesk[col][row]) {
    BltDeskCell(Pics.tableMjBack, col, row, at.x, at.y);
    return;
  }
  MjSurface& sheet = Pics.tableMj;
  const int cw = sheet.width() / 14, ch = sheet.height() / 6;
  if (!bDeskDrawn[col][row]) {
    bDeskDrawn[col][row] = 1;
    if (bDeskUsed[col][row]) {
      static const int kShift[6] = {0, 2, 4, 0, 2, 4};
      CxImage* faces = Pics.laidPng[col + 1][row < 3 ? 0 : 1].get();
      DrawFaceImage(faces, sheet.lp, mj, cw * col + kShift[row], ch * row);
    }
  }
  BltDeskCell(sheet, col, row, at.x, at.y);
}

// Both sides towards the middle column, so each tile overlaps its neighbour on the centre's side.
void CMjDraw::DrawDeskTiles() {
  auto column = [this](int c) {
    for (int r = 0; r < 6; ++r) {
      if (!bDeskUsed[c][r]) continue;
      const uint16_t w = wDeskTile[c][r];
      DrawDeskCell(tagMj{static_cast<int8_t>(w & 0xFF), static_cast<int8_t>(w >> 8)}, c, r);
    }
  };
  for (int c = 0; c <= 6; ++c) column(c);
  for (int c = 13; c >= 7; --c) column(c);
}

// ---------------------------------------------------------------- walls

void CMjDraw::DrawWalls(uint8_t* heights) {
  auto stack = [&](int slot, int side, int col) {
    const int h = heights ? heights[slot] : 0;
    if (h <= 0) return;
    ptWallStack[slot] = ptWallA[slot];
    MjPoint lower, upper;
    if (side == 0) {
      lower = ptWallA[slot];
      upper = {ptWallB[slot].x, ptWallB[slot].y - 28};
    } else if (side == 2) {
      lower = ptWallA[slot];
      upper = {ptWallB[slot].x, ptWallB[slot].y - 14};
    } else {
      lower = ptWallB[slot];
      upper = ptWallA[slot];
    }
    DrawWallStack(lower.x, lower.y, side, col, 2, 1.0);
    if (h >= 2) DrawWallStack(upper.x, upper.y, side, col, 1, 1.0);
  };
  for (int s = 27; s <= 33; ++s) stack(s, 2, s - 27);
  for (int s = 40; s >= 34; --s) stack(s, 2, s - 27);
  for (int s = 26; s >= 14; --s) stack(s, 3, 26 - s);
  for (int s = 41; s <= 53; ++s) stack(s, 1, s - 41);
  DrawDeskTiles();
  for (int s = 13; s >= 7; --s) stack(s, 0, 13 - s);
  for (int s = 0; s <= 6; ++s) stack(s, 0, 13 - s);
}

// ---------------------------------------------------------------- hands

namespace {

// Order of drawing n things: right to left below 7, else the rightmost six right to left and then
// the rest left to right, so the middle ends on top.
template <class Fn>
void BothEnds(int n, int split, Fn&& fn) {
  if (n < split) {
    for (int i = n - 1; i >= 0; --i) fn(i);
    return;
  }
  for (int i = n - 1; i >= n - 6; --i) fn(i);
  for (int i = 0; i < n - 6; ++i) fn(i);
}

}  // namespace

void CMjDraw::DrawMeldsHuman(CMjPlayer& p) {
  const int c = p.MeldCount() > 4 ? 4 : p.MeldCount();
  auto meld = [&](int k) {
    for (int j = 0; j < 3; ++j) {
      const MjPoint pt = At(ptMeldHuman, 3 * k + j);
      DrawTile(p.meld[k].mj, 0, pt.x, pt.y, 1.0, 3 * k + j);
    }
    if (p.meld[k].nCount == 4) {
      const MjPoint pt = At(ptMeldHuman, 3 * k + 1);
      DrawTile(p.meld[k].mj, 0, pt.x, pt.y - 20, 1.0, 3 * k + 1);
    }
  };
  for (int k = 0; k < c && k < 2; ++k) meld(k);
  for (int k = c - 1; k >= 2; --k) meld(k);
}

void CMjDraw::DrawHandHuman(CMjPlayer& p, uint8_t faceUp) {
  szTileCell.x = 51;
  const int n = p.HandCount() > 14 ? 14 : p.HandCount();
  const bool meldsFirst = p.MeldCount() < 3;
  if (meldsFirst) DrawMeldsHuman(p);
  const bool over = pGame && pGame->nHandState == 2;
  if (over) {
    tagMj shown[15];
    int m = 0;
    bool removed = !p.bHu;
    for (int i = 0; i < n; ++i) {
      if (!removed && p.mjHand[i] == p.mjHu) {
        removed = true;
        continue;
      }
      shown[m++] = p.mjHand[i];
    }
    if (m > 13) m = 13;
    if (p.bHu) DrawTile(p.mjHu, 0, ptMeldHuman[13].x, ptMeldHuman[13].y, 1.0, 13);
    BothEnds(m, 7, [&](int j) {
      const int k = 13 - m + j;
      DrawTile(shown[j], 0, ptMeldHuman[k].x, ptMeldHuman[k].y, 1.0, k);
    });
  } else {
    const int shown = n > 13 ? 13 : n;
    const int offset = (p.bHu && faceUp) ? 1 : 0;
    const bool exchange = pGame && pGame->nChoosePhase == 2;
    auto tile = [&](tagMj mj, int i, MjPoint pt, int box) {
      const bool selected = p.nSelect == i;
      bool solid, raised;
      if (exchange) {
        solid = p.bExchangeMark[i] != 0;
        raised = selected;
      } else if (!p.bCanSelect[i]) {
        solid = false;
        raised = false;
      } else if (selected) {
        solid = p.bHideNext != 1;
        raised = true;
      } else {
        solid = true;
        raised = false;
      }
      const int y = pt.y - (raised ? 15 : 0);
      if (solid)
        DrawWinTileBox(mj, pt.x, y, box, true);
      else
        DrawWinTileFace(mj, pt.x, y, box, true);
    };
    BothEnds(shown, 7, [&](int i) {
      const int k = Clamp(13 - shown + i + offset, 0, 13);
      tile(p.mjHand[i], i, ptHandHuman[k], k);
    });
    if (p.bGot && (!p.bHu || faceUp))
      tile(p.mjGot, shown, ptHandHuman[13], 13);
    else if (p.bHu && !faceUp)
      DrawTile(p.mjHu, 0, ptMeldHuman[13].x + 30, ptMeldHuman[13].y, 1.0, 13);
  }
  if (!meldsFirst) DrawMeldsHuman(p);
  ptDrawTarget[0] = ptHandHuman[13];
}

void CMjDraw::DrawHandRight(CMjPlayer& p, uint8_t faceUp) {
  const int n = Clamp(p.HandCount(), 0, 14);
  const int c = Clamp(p.MeldCount(), 0, 4);
  const int nb = Clamp(n - (p.bGot ? 1 : 0), 0, 13);
  int next;  // the point after the hand
  if (p.bHu) {
    DrawTile(p.mjHu, 1, ptMeldRight[0].x, ptMeldRight[0].y, 1.0, 0);
  } else if (p.bGot) {
    DrawTileBacks(ptHandRight[0].x, ptHandRight[0].y, 1, 0);
  }
  if (faceUp) {
    const int k = p.bHu ? 0 : 1;
    for (int i = 0; i < n; ++i) {
      const MjPoint pt = At(ptMeldRight, k + i);
      DrawTile(p.mjHand[i], 1, pt.x, pt.y, 1.0, Clamp(k + i, 0, 13));
    }
    next = k + n;
  } else {
    for (int i = 0; i < nb; ++i) DrawTileBacks(ptHandRight[1 + i].x, ptHandRight[1 + i].y, 1, i + 1);
    next = 1 + nb;
  }
  static const MjPoint kFourth[4] = {{599, 306}, {633, 331}, {669, 359}, {710, 389}};
  for (int k = 0; k < c; ++k) {
    for (int j = 0; j < 3; ++j) {
      const int idx = next + 3 * k + j;
      const MjPoint pt = At(ptMeldRight, idx);
      DrawTile(p.meld[k].mj, 1, pt.x, pt.y, 1.0, Clamp(idx, 0, 13));
    }
    if (p.meld[k].nCount == 4) {
      const MjPoint pt = kFourth[Clamp(4 - c + k, 0, 3)];
      DrawTile(p.meld[k].mj, 1, pt.x, pt.y, 1.0, Clamp(next + 3 * k + 1, 0, 13));
    }
  }
  ptDrawTarget[1] = ptHandRight[0];
}

void CMjDraw::DrawHandTop(CMjPlayer& p, uint8_t faceUp) {
  const int n = Clamp(p.HandCount(), 0, 14);
  const int c = Clamp(p.MeldCount(), 0, 4);
  const int nb = Clamp(n - (p.bGot ? 1 : 0), 0, 13);
  auto melds = [&]() {
    auto meld = [&](int k) {
      for (int j = 0; j < 3; ++j) {
        const int idx = 14 - 3 * c + 3 * k + j;
        const MjPoint pt = At(ptMeldTop, idx);
        DrawTile(p.meld[k].mj, 2, pt.x, pt.y, 1.0, Clamp(idx, 0, 13));
      }
      if (p.meld[k].nCount == 4) {
        const int idx = 14 - 3 * c + 3 * k + 1;
        const MjPoint pt = At(ptMeldTop, idx);
        DrawTile(p.meld[k].mj, 2, pt.x, pt.y - 8, 1.0, Clamp(idx, 0, 13));
      }
    };
    for (int k = c - 1; k >= 0 && k >= c - 2; --k) meld(k);
    for (int k = 0; k < c - 2; ++k) meld(k);
  };
  if (c < 3) melds();
  if (p.bHu)
    DrawTile(p.mjHu, 2, ptMeldTop[0].x, ptMeldTop[0].y, 1.0, 0);
  else if (p.bGot)
    DrawTileBacks(ptHandTop[0].x, ptHandTop[0].y, 2, 0);
  if (faceUp) {
    const int k = (!p.bGot && !p.bHu) ? 1 : 0;
    auto flat = [&](int i) {
      const MjPoint pt = At(ptMeldTop, k + i);
      DrawTile(p.mjHand[i], 2, pt.x, pt.y, 1.0, Clamp(k + i, 0, 13));
    };
    if (n < 9) {
      for (int i = 0; i < n; ++i) flat(i);
    } else {
      BothEnds(n, 0, flat);
    }
  } else {
    auto back = [&](int i) { DrawTileBacks(ptHandTop[1 + i].x, ptHandTop[1 + i].y, 2, i + 1); };
    if (nb < 8) {
      for (int i = 0; i < nb; ++i) back(i);
    } else {
      for (int i = 0; i < 7; ++i) back(i);
      for (int i = nb - 1; i >= 7; --i) back(i);
    }
  }
  if (c >= 3) melds();
  ptDrawTarget[2] = ptHandTop[0];
}

void CMjDraw::DrawHandLeft(CMjPlayer& p, uint8_t faceUp) {
  const int n = Clamp(p.HandCount(), 0, 14);
  const int c = Clamp(p.MeldCount(), 0, 4);
  const int nb = Clamp(n - (p.bGot ? 1 : 0), 0, 13);
  static const MjPoint kFourth[4] = {{175, 290}, {138, 315}, {98, 340}, {54, 369}};
  for (int k = 0; k < c; ++k) {
    for (int j = 0; j < 3; ++j) {
      const MjPoint pt = ptMeldLeft[3 * k + j];
      DrawTile(p.meld[k].mj, 3, pt.x, pt.y, 1.0, 3 * k + j);
    }
    if (p.meld[k].nCount == 4) DrawTile(p.meld[k].mj, 3, kFourth[k].x, kFourth[k].y, 1.0, 3 * k + 1);
  }
  if (faceUp) {
    for (int i = 0; i < n; ++i) {
      const MjPoint pt = At(ptMeldLeft, 3 * c + i);
      DrawTile(p.mjHand[i], 3, pt.x, pt.y, 1.0, Clamp(3 * c + i, 0, 13));
    }
  } else {
    for (int i = 0; i < nb; ++i) {
      const int k = 13 - nb + i;
      DrawTileBacks(ptHandLeft[k].x, ptHandLeft[k].y, 3, k);
    }
  }
  // The drawn tile stands face down in both modes, as it does for the other two seats.
  if (p.bGot) DrawTileBacks(ptHandLeft[13].x, ptHandLeft[13].y, 3, 13);
  if (p.bHu) DrawTile(p.mjHu, 3, ptMeldLeft[13].x, ptMeldLeft[13].y, 1.0, 13);
  ptDrawTarget[3] = ptHandLeft[13];
}

// ---------------------------------------------------------------- the rest of the table

void CMjDraw::DrawWinTiles(CMj* game) {
  for (int s = 0; s < 4; ++s) {
    CMjPlayer& p = game->player[s];
    if (!p.bPlayed) continue;
    const MjPoint pt = ptDiscardFrom[s];
    if (p.bHideNext == 1)
      DrawWinTileFace(p.mjPlay, pt.x, pt.y, 6, true);
    else
      DrawWinTileBox(p.mjPlay, pt.x, pt.y, 7, true);
  }
}

void CMjDraw::DrawAvatars(CMj* game) {
  for (int s = 1; s < 4; ++s) {
    const MjSurface& role = Pics.figure[s];
    const MjSurface& act = Pics.discardFig[s][0];
    const MjPoint pt = ptAvatar[s];
    const int face = game->player[s].bFace;
    const int rw = role.width() / 5, aw = act.width() / 3;
    switch (face) {
      case 1: Blt(act, pt.x, pt.y, aw, 0, 2 * aw, act.height()); break;
      case 2: Blt(act, pt.x, pt.y, 2 * aw, 0, 3 * aw, act.height()); break;
      case 11: case 12: case 13: {
        const int f = face - 10;
        Blt(role, pt.x, pt.y, f * rw, 0, f * rw + rw, role.height());
        break;
      }
      case 3: case 4: case 8: case 9: case 10: break;  // pictures this look never loads
      default: Blt(role, pt.x, pt.y, 0, 0, rw, role.height()); break;
    }
  }
}

void CMjDraw::DrawNamePlates(CMj* game) {
  for (int s = 0; s < 4; ++s) {
    const MjSurface& plate = Pics.plate[s == game->nDealer ? 4 : s];
    const MjPoint pt = ptPlate[s];
    Alpha(plate, pt.x, pt.y, 0, 0, plate.width(), plate.height(), 220);
    if (s == game->nDealer) Alpha(Pics.banker, pt.x + 197, pt.y, 0, 0, Pics.banker.width(), Pics.banker.height(), 220);
  }
  pf::Surface* surface = Composition();
  if (!surface) return;
  pf::TextDc dc(*surface);
  dc.selectFont(pf::LogFont{-12, 400, false});
  dc.setBkMode(TRANSPARENT);
  dc.setTextColor(RGB(255, 255, 255));
  for (int s = 0; s < 4; ++s) {
    const MjPoint pt = ptPlate[s];
    const MjSurface& plate = Pics.plate[s == game->nDealer ? 4 : s];
    // A long name is cut before the coins: the plate's coin sign stands left of the digits.
    RECT r{pt.x + 20, pt.y + 12, pt.x + std::min(kPlateNameRight, plate.width() - 4), pt.y + 32};
    const CMjPlayer& p = game->player[s];
    dc.drawText(p.szName, static_cast<int>(strnlen(p.szName, sizeof(p.szName))), r, DT_CUTEND);
  }
}

// Coins in the plate's digits; a magnitude beyond the digits' room is written as text instead.
void CMjDraw::DrawNumbers(CMj* game) {
  for (int s = 0; s < 4; ++s) {
    const int64_t coins = game->player[s].nCoins;
    const int64_t mag = coins < 0 ? -coins : coins;
    const MjPoint pt = ptPlate[s];
    if (mag <= 100000000) {
      char digits[16];
      std::snprintf(digits, sizeof(digits), "%lld", static_cast<long long>(mag));
      if (mag == 0) continue;
      // A debt starts with the minus of cell 10, the digits one cell further right.
      const int x0 = pt.x + 110 + (coins < 0 ? 12 : 0);
      if (coins < 0) Alpha(Pics.num, pt.x + 110, pt.y + 12, 120, 0, 132, 13, 220);
      for (int i = 0; digits[i]; ++i) {
        const int d = digits[i] - '0';
        Alpha(Pics.num, x0 + 12 * i, pt.y + 12, 12 * d, 0, 12 * d + 12, 13, 220);
      }
      continue;
    }
    pf::Surface* surface = Composition();
    if (!surface) continue;
    pf::TextDc dc(*surface);
    dc.selectFont(pf::iconTitleFont());
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0x639FE5);
    dc.textOut(pt.x + 62, pt.y + 20, std::to_string(coins));
  }
}

void CMjDraw::DrawActionMarks(CMj* game) {
  for (int s = 0; s < 4; ++s) {
    const MjSurface* sign = nullptr;
    switch (game->player[s].bAction) {
      case 1: sign = &Pics.peng; break;
      case 2: sign = &Pics.gang; break;
      case 3: sign = &Pics.hu; break;
      case 4: sign = &Pics.dianPao; break;
      default: break;
    }
    if (sign) BltWhole(*sign, ptAction[s].x, ptAction[s].y);
  }
}

void CMjDraw::DrawDice() {
  if (nAnimKind == 2) {
    Blt(Pics.diceRoll, ptFlyNow.x, ptFlyNow.y, 132 * nFlyStep, 0, 132 * nFlyStep + 132, 75);
  } else if (bShowDice) {
    Blt(Pics.diceFace, ptFlyNow.x + 10, ptFlyNow.y + 8, 40 * nDie1, 0, 40 * nDie1 + 40, 40);
    Blt(Pics.diceFace, ptFlyNow.x + 90, ptFlyNow.y + 8, 40 * nDie2, 0, 40 * nDie2 + 40, 40);
  }
}

void CMjDraw::DrawFlying() {
  switch (nAnimKind) {
    case 1: BltWhole(Pics.chip, ptFlyNow.x, ptFlyNow.y); break;
    case 3:
      BltDeskCell(bFlyFaceDown ? Pics.tableMjBack : Pics.tableMj, 7, 3, ptFlyNow.x, ptFlyNow.y);
      if (!bFlyFaceDown) DrawFaceImage(Pics.laidPng[8][1].get(), lpDDSPla, mjFlying, ptFlyNow.x, ptFlyNow.y);
      break;
    case 4: DrawWallStack(ptFlyNow.x, ptFlyNow.y, nFlySide, 6, 1, 1.0); break;
    default: break;
  }
}

// ---------------------------------------------------------------- the frame

bool CMjDraw::ShowsTable(const CMj* game) const {
  if (game->bLogo) return false;
  switch (nCurrentScene) {
    case SCENE_SLOTS:
    case SCENE_NEW_GAME:
    case SCENE_MENU: return false;
    case SCENE_SETTINGS: return !(pSetForm && pSetForm->nReturnScene == SCENE_MENU);
    default: return true;
  }
}

void CMjDraw::Compose(CMj* game, uint8_t* stackHeights) {
  if (!lpDDSPla || !game) return;
  // While the start logo shows it is the whole frame, fading in over white.
  if (game->bLogo) {
    DDBLTFX fx;
    fx.dwFillColor = 0xFFFFFF;
    lpDDSPla->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    const MjSurface& logo = Pics.logo;
    Alpha(logo, (800 - logo.width()) / 2, (600 - logo.height()) / 2, 0, 0, logo.width(), logo.height(),
          game->nLogoTicks * 12);
    return;
  }
  // The screens that cover the whole frame are drawn without the table under them.
  if (!ShowsTable(game)) {
    switch (nCurrentScene) {
      case SCENE_SLOTS:
        if (pWelComForm) pWelComForm->Draw();
        break;
      case SCENE_MENU:
        if (pModeForm) pModeForm->Draw();
        break;
      case SCENE_NEW_GAME:
        if (pWelComForm) pWelComForm->Draw();
        if (pNewGameDlg) pNewGameDlg->Draw();
        break;
      default:  // the settings over the title menu
        if (pModeForm) pModeForm->Draw();
        pSetForm->Draw();
        break;
    }
    return;
  }
  // The table, from the back to the front: each layer covers what was drawn before it. The room,
  // the opponents and the table top come first.
  Blt(Pics.room, 0, 0, 0, 0, Pics.room.width(), Pics.room.height(), DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  DrawAvatars(game);
  BltWhole(Pics.table, 2, 264);
  // The hands, the walls with the desk between them, each seat's last discard, the dice, the claim
  // signs, and the name plates with their coins.
  DrawHandHuman(game->player[0], bShowHands);
  DrawHandTop(game->player[2], bShowHands);
  DrawHandRight(game->player[1], bShowHands);
  DrawHandLeft(game->player[3], bShowHands);
  DrawWalls(stackHeights);
  DrawWinTiles(game);
  DrawDice();
  DrawActionMarks(game);
  DrawNamePlates(game);
  DrawNumbers(game);
  // The hint while the player chooses which kong to make.
  if (game->player[0].bGangChoosing) BltWhole(Pics.gangHint, (800 - Pics.gangHint.width()) / 2, 440);
  // A chip, a tile or a wall stack on its way, over the tiles it passes.
  DrawFlying();
  // The void-suit panel; its three buttons show only while the void suit is being chosen.
  CBitButtonArray& buttons = *game->buttons;
  const bool que = game->bQuePhase != 0;
  if (que) DrawQuePanel();
  for (int b = 31; b <= 33; ++b)
    if (CBitButton* btn = buttons.GetButton(b)) btn->bVisible = que ? 1 : 0;
  // The buttons and the link labels over the table. The item button works only while the player
  // may discard, and leaving only while he may act.
  if (CBitButton* item = buttons.GetButton(13)) item->bEnabled = game->CanHumanDiscard() ? 1 : 0;
  if (CBitButton* leave = buttons.GetButton(30)) leave->bEnabled = game->CanHumanAct() ? 1 : 0;
  buttons.Draw();
  for (int i = 0; i < game->nLinkCount && i < MJ_LINK_MAX; ++i) game->links[i].Draw();
  // 刮风 or 下雨 rising and fading over the seat paid for its kong.
  ptRainWind[0] = {435, 435};
  ptRainWind[1] = {552, 254};
  ptRainWind[2] = {370, 200};
  ptRainWind[3] = {146, 254};
  if (game->pGangTimer && game->pGangTimer->IsEnabled()) {
    const MjSurface& pic = game->nGangPay[3] == 1 ? Pics.wind : Pics.rain;
    const int seat = Clamp(game->nGangPay[0], 0, 3);
    const int ticks = game->nGangAnim;
    Alpha(pic, ptRainWind[seat].x, ptRainWind[seat].y - ticks, 0, 0, pic.width(), pic.height(), 250 - ticks);
  }
  // The screen open over the table, on top of everything.
  switch (nCurrentScene) {
    case SCENE_SCORE: if (pScoreForm) pScoreForm->Draw(); break;
    case SCENE_SETTINGS: if (pSetForm) pSetForm->Draw(); break;
    case SCENE_NAME: if (pInputNameDlg) pInputNameDlg->Draw(); break;
    case SCENE_ITEMS: if (pItemForm) pItemForm->Draw(); break;
    default: break;
  }
}
