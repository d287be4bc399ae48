// The renderer's fixed screen points and the layout computed once the pictures are loaded.
#include "display/MjDraw.h"
#include <memory>

#include "CxImage/CxImage.h"
#include "graphics/Picture.h"
#include "graphics/PictureList.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "ui/BitButton.h"

namespace {

// Left opponent's standing-hand points, running down and to the left as the index rises;
// InitTables copies this table whole.
constexpr MjPoint kHandLeft[14] = {{201, 277}, {189, 285}, {178, 293}, {168, 299}, {156, 306},
                                   {141, 314}, {128, 324}, {114, 333}, {101, 341}, {87, 350},
                                   {71, 359},  {56, 369},  {37, 379},  {14, 396}};
// Mirror of the left table for the right opponent: x and y both rise with the index.
constexpr MjPoint kHandRight[14] = {{574, 277}, {585, 285}, {596, 293}, {606, 299}, {616, 306},
                                    {628, 314}, {641, 324}, {654, 333}, {667, 341}, {679, 350},
                                    {692, 359}, {707, 369}, {722, 379}, {738, 391}};
// Human hand x values; y is fixed at 500 by InitTables. Index 13 stands 71 pixels past index 12
// instead of about 47, setting the drawn tile apart.
constexpr int kHandHumanX[14] = {86, 133, 180, 228, 275, 322, 370, 418, 465, 512, 559, 606, 653, 724};
// Top opponent's hand, about 21 pixels per tile, placed at y 254.
constexpr int kHandTopX[14] = {251, 272, 293, 315, 336, 357, 379, 400, 421, 441, 463, 484, 505, 526};

// Human meld row, placed at y 517.
constexpr int kMeldHumanX[14] = {72, 121, 169, 216, 264, 312, 359, 407, 452, 497, 542, 587, 634, 680};
constexpr int kMeldTopX[14] = {240, 263, 286, 309, 332, 355, 378, 400, 420, 443, 466, 486, 509, 532};
constexpr MjPoint kMeldLeft[14] = {{188, 290}, {175, 300}, {163, 309}, {151, 318}, {138, 327},
                                   {126, 336}, {112, 345}, {98, 355},  {84, 365},  {69, 375},
                                   {54, 386},  {38, 397},  {22, 408},  {6, 420}};
constexpr MjPoint kMeldRight[14] = {{565, 290}, {577, 300}, {588, 309}, {599, 318}, {610, 327},
                                    {621, 336}, {633, 345}, {645, 355}, {657, 365}, {669, 375},
                                    {683, 386}, {696, 397}, {710, 408}, {724, 420}};

// Bottom wall slots 0 to 13, right to left; layer A sits at y 456 and layer B at y 471.
constexpr int kWallBottomX[14] = {560, 532, 504, 475, 447, 418, 391, 362, 333, 304, 275, 246, 217, 188};
// Left wall slots 14 to 26. Each slot has an A and a B point, and DrawWalls picks between them per
// side for its two layers.
constexpr MjPoint kWallLeftA[13] = {{107, 398}, {118, 390}, {128, 383}, {136, 376}, {145, 369},
                                    {153, 362}, {162, 356}, {169, 350}, {177, 344}, {184, 338},
                                    {191, 332}, {198, 326}, {206, 320}};
constexpr MjPoint kWallLeftB[13] = {{106, 413}, {117, 404}, {127, 395}, {137, 389}, {145, 382},
                                    {153, 375}, {161, 369}, {168, 363}, {175, 357}, {182, 351},
                                    {189, 344}, {197, 339}, {203, 332}};
// Top wall slots 27 to 40, with A at y 295 and B at y 302.
constexpr int kWallTopX[14] = {295, 309, 323, 337, 351, 365, 379, 393, 406, 420, 433, 447, 460, 473};
// Right wall slots 41 to 53.
constexpr MjPoint kWallRightA[13] = {{552, 320}, {559, 326}, {565, 332}, {571, 338}, {578, 344},
                                     {584, 350}, {591, 356}, {598, 362}, {605, 369}, {612, 376},
                                     {619, 383}, {627, 390}, {636, 398}};
constexpr MjPoint kWallRightB[13] = {{552, 332}, {559, 339}, {565, 344}, {571, 351}, {578, 357},
                                     {584, 363}, {591, 369}, {598, 375}, {605, 382}, {612, 389},
                                     {619, 396}, {627, 404}, {636, 413}};

// The desk in perspective: rows narrow towards the far edge; column 7 stands upright.
constexpr int kDeskY[6] = {321, 336, 354, 372, 392, 415};
// Indexed [column][row]. Each column's x for the row with the same index in kDeskY.
constexpr int kDeskX[14][6] = {
    {254, 236, 218, 198, 175, 152}, {276, 261, 246, 229, 211, 192}, {297, 285, 273, 259, 243, 228},
    {315, 306, 296, 285, 273, 260}, {334, 327, 319, 311, 301, 291}, {355, 350, 345, 339, 333, 326},
    {373, 371, 369, 366, 363, 360}, {393, 393, 393, 393, 393, 393}, {411, 413, 415, 417, 420, 423},
    {428, 432, 437, 442, 448, 454}, {446, 452, 459, 467, 476, 485}, {463, 470, 480, 489, 501, 513},
    {479, 489, 500, 513, 527, 542}, {498, 510, 525, 540, 557, 575}};

// The panel behind the three void-suit buttons; empty when its file is missing.
std::unique_ptr<CxImage> imgDingZhangBg;

}  // namespace

// A missing or invalid panel gives {0,0}, so InitLayout then places the void-suit buttons at (410,
// 535).
MjPoint CMjDraw::QuePanelSize() const {
  if (!imgDingZhangBg || !imgDingZhangBg->IsValid()) return {};
  return {static_cast<int32_t>(imgDingZhangBg->GetWidth()), static_cast<int32_t>(imgDingZhangBg->GetHeight())};
}

// Centred, with its bottom edge at y 500. For example, a 300 x 100 panel is drawn at (250, 400).
// The call does nothing if the surface's DC cannot be had.
void CMjDraw::DrawQuePanel() {
  if (!lpDDSPla || !imgDingZhangBg || !imgDingZhangBg->IsValid()) return;
  const MjPoint size = QuePanelSize();
  pf::Dc* dc = nullptr;
  if (lpDDSPla->GetDC(&dc) != DD_OK || !dc) return;
  imgDingZhangBg->Draw(dc, (800 - size.x) / 2, 500 - size.y);
  lpDDSPla->ReleaseDC(dc);
}

// The panel image is one namespace-scope object, so every call, from any renderer, replaces it.
void CMjDraw::InitTables() {
  imgDingZhangBg = std::make_unique<CxImage>();
  imgDingZhangBg->Load((pf::programFolder() + "graphic\\dingzhang\\bg.png").c_str(), 4);
  // The human and top rows take a fixed y; the side tables are copied whole.
  for (int i = 0; i < 14; ++i) {
    ptHandLeft[i] = kHandLeft[i];
    ptHandRight[i] = kHandRight[i];
    ptHandHuman[i] = {kHandHumanX[i], 500};
    ptHandTop[i] = {kHandTopX[i], 254};
    ptMeldHuman[i] = {kMeldHumanX[i], 517};
    ptMeldTop[i] = {kMeldTopX[i], 278};
    ptMeldLeft[i] = kMeldLeft[i];
    ptMeldRight[i] = kMeldRight[i];
  }
  // Slots 0 to 13 form the bottom wall, 14 to 26 the left, 27 to 40 the top and 41 to 53 the
  // right.
  for (int i = 0; i < 14; ++i) {
    ptWallA[i] = {kWallBottomX[i], 456};
    ptWallB[i] = {kWallBottomX[i], 471};
    ptWallA[27 + i] = {kWallTopX[i], 295};
    ptWallB[27 + i] = {kWallTopX[i], 302};
  }
  for (int i = 0; i < 13; ++i) {
    ptWallA[14 + i] = kWallLeftA[i];
    ptWallB[14 + i] = kWallLeftB[i];
    ptWallA[41 + i] = kWallRightA[i];
    ptWallB[41 + i] = kWallRightB[i];
  }
  for (int c = 0; c < 14; ++c)
    for (int r = 0; r < 6; ++r) ptDeskGrid[c][r] = {kDeskX[c][r], kDeskY[r]};
  // DrawWalls refills these for each stack it draws. Before any frame, StartWallFlight starts from
  // (0,0).
  for (MjPoint& p : ptWallStack) p = {0, 0};
}

// Reads szTileCell and the chip, peng and panel pictures, so those must be loaded first.
void CMjDraw::InitLayout() {
  const int w0 = szTileCell.x, h0 = szTileCell.y;
  const MjPoint chip{Pics.chip.width(), Pics.chip.height()};
  const MjPoint act{Pics.peng.width(), Pics.peng.height()};
  const MjPoint panel = QuePanelSize();

  // With a 51 x 60 cell, seat 0's discard starts at (374, 400).
  ptDiscardFrom[0] = {(800 - w0) / 2, 600 - 2 * h0 - 80};
  ptDiscardFrom[1] = {600, 310};
  ptDiscardFrom[2] = {(800 - w0) / 2, 260};
  ptDiscardFrom[3] = {150, 310};

  // Right edge at x 354. A chip 40 wide gives x 314.
  ptChip[0] = {354 - chip.x, 558};
  ptChip[1] = {763, 342};
  ptChip[2] = {354 - chip.x, 10};
  ptChip[3] = {15, 342};

  ptPlate[0] = {2, 562};
  ptPlate[1] = {578, 2};
  ptPlate[2] = {284, 2};
  ptPlate[3] = {2, 2};

  // With h0 60 and a sign 50 high: y = 600 - 55 - 60 - 50 - 10 = 425.
  ptAction[0] = {(800 - act.x) / 2, 600 - 55 - h0 - act.y - 10};
  // Centred in the band from y 160 to 520.
  ptAction[1] = {550, (360 - act.y) / 2 + 160};
  ptAction[2] = {(800 - act.x) / 2, 245};
  ptAction[3] = {180, (360 - act.y) / 2 + 160};

  ptAvatar[0] = {0, 0};
  ptAvatar[1] = {602, 0};
  ptAvatar[2] = {252, 20};
  ptAvatar[3] = {0, 0};

  ptDeskBase = {190, 261};
  // With w0 51: (800 - 714 - 15) / 2 = 35, so x = 800 - 35 - 51 = 714 and y = 487.
  ptHandOrigin = {800 - (800 - 14 * w0 - 15) / 2 - w0, 600 - 55 - h0 + 2};
  // PutDeskTile and InitDeskCursor read these. 14 x 6 matches ptDeskGrid and stays inside the 20 x
  // 20 desk arrays.
  nDeskCols = 14;
  nDeskRows = 6;

  // Without SetLink, only the points are set.
  if (!pButtons) return;
  CBitButtonArray& b = *pButtons;
  b.SetPos(3, 577, 420);
  b.SetPos(0, 620, 420);
  b.SetPos(1, 663, 420);
  b.SetPos(2, 706, 420);
  b.SetPos(22, 520, 420);
  // Buttons 22 and 23, like 18 and 19, share one point.
  b.SetPos(23, 520, 420);
  b.SetPos(24, 340, 420);
  b.SetPos(25, 400, 420);
  b.SetPos(12, 574, 420);
  b.SetPos(13, 590, 565);
  b.SetPos(6, 10, 0);
  b.SetPos(7, 48, 0);
  b.SetPos(8, 86, 0);
  b.SetPos(9, 756, 3);
  b.SetPos(10, 712, 10);
  b.SetPos(15, 372, 480);
  b.SetPos(16, 638, 567);
  b.SetPos(17, 623, 564);
  b.SetPos(18, 630, 566);
  b.SetPos(19, 630, 566);
  b.SetPos(20, 709, 13);
  b.SetPos(21, 710, 3);
  b.SetPos(26, 575, 563);
  b.SetPos(27, 636, 433);
  b.SetPos(28, 636, 466);
  b.SetPos(29, 636, 499);
  b.SetPos(30, 636, 532);
  // The buttons sit 10 pixels in from the panel's left and 35 below its top. A 300 x 100 panel
  // gives (260, 435).
  const int queX = (800 - panel.x) / 2 + 10, queY = 535 - panel.y;
  b.SetPos(31, queX, queY);
  b.SetPos(32, queX + 94, queY);
  b.SetPos(33, queX + 178, queY);
  // 50 above the hand origin: y 437 with a 60-high cell.
  b.SetPos(11, 294, ptHandOrigin.y - 50);
}

// Nothing reads the key; it is kept as the game has always written it.
void CMjDraw::SaveStyle() {
  // Writes only once a game is set and the DirectDraw object exists. bClassic 0 writes "1".
  if (!pGame || !lpDD) return;
  pf::Profile::writeString(pf::programFolder() + "SET.ini", "Window", "Style", bClassic ? "0" : "1");
}
