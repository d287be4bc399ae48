/*
 * The name-and-character screen: the player types a name, picks a portrait for each of the four
 * seats and ticks the rule options. Show loads the current rules and the seats' characters from
 * SET.ini, and draws a free character for any seat without one. Face clicks and arrow buttons
 * change nSeatCharacter, and ApplyCharacters copies it into the players. Confirm, reached from the
 * OK button or Enter, saves the seats, applies the name and rules to the game object and starts a
 * new game. The seat atlases and the name frame are file-level surfaces shared by every instance.
 */
#include "ui/InputNameForm.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/Hu.h"
#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/Gbk.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "ui/BitCheckBox.h"
#include "ui/DxEdit.h"
#include "ui/Forms.h"

namespace {

const char* const kAvatarKey[4] = {"SPlayer", "EPlayer", "NPlayer", "WPlayer"};
// The x of each of the seven face slots along the strip.
const int kFaceX[7] = {90, 179, 268, 357, 446, 535, 625};
constexpr int kFaceY = 485;
constexpr int kNameLimit = 20;
constexpr int kRandomCharacters = 12;  // a seat SET.ini leaves open draws among the first twelve

// Each seat's portrait: its cell size and where it stands on the screen.
struct Portrait {
  int w, h, x, y;
};
// Indexed by seat: a character c picks the w × h cell at column c % 6, row c / 6 of that seat's
// atlas.
const Portrait kPortrait[4] = {{267, 317, 172, 155}, {171, 294, 620, 171}, {175, 228, 442, 112}, {159, 292, 11, 173}};

// The seat atlases (6 columns by 3 rows of portraits), the frame behind the name box, and a
// picture that is loaded but not drawn.
LPDIRECTDRAWSURFACE lpSeat[4] = {};
RECT rcSeat[4];
LPDIRECTDRAWSURFACE lpInput = nullptr, lpForbid = nullptr;
RECT rcInput, rcForbid;

// Rejects the -1 of an unset seat as well as values past the character table.
bool ValidCharacter(int32_t c) { return c >= 0 && c < MJ_CHARACTER_COUNT; }

std::string SetIni() { return pf::programFolder() + "SET.ini"; }

}  // namespace

CInputNameDlg::CInputNameDlg(CMj* owner) {
  pOwner = owner;
  const std::string dir = pf::programFolder();
  LoadJpegSurface("graphic\\InputName\\background.jpg", &lpBackground, &rcBackground, true);
  static const char* const kSeatPicture[4] = {"me.jpg", "right.jpg", "up.jpg", "left.jpg"};
  for (int seat = 0; seat < 4; ++seat)
    LoadJpegSurface(std::string("Graphic\\InputName\\") + kSeatPicture[seat], &lpSeat[seat], &rcSeat[seat], true);
  LoadBmpSurface(dir + "Graphic\\InputName\\Forbid.bmp", &lpForbid, &rcForbid, true);
  SetSurfaceColorKey(&lpForbid);
  LoadBmpSurface(dir + "Graphic\\InputName\\input.bmp", &lpInput, &rcInput, true);
  SetSurfaceColorKey(&lpInput);
  buttons.Add(dir + "Graphic\\InputName\\queding.bmp", "");
  buttons.Add(dir + "Graphic\\InputName\\左移动.bmp", "");
  buttons.Add(dir + "Graphic\\InputName\\右移动.bmp", "");
  // Each opponent seat, 1 to 3, gets a down and an up arrow, giving nine buttons in the order
  // SetPos places them.
  for (int seat = 1; seat < 4; ++seat) {
    buttons.Add(dir + "Graphic\\InputName\\左移动.bmp", "");
    buttons.Add(dir + "Graphic\\InputName\\右移动.bmp", "");
  }
  pNameEdit = new CDxEdit(dir + "Graphic\\InputName\\Edit.bmp");
  for (CBitCheckBox*& box : pRule)
    box = new CBitCheckBox(dir + "Graphic\\InputName\\checkbox1.bmp", dir + "Graphic\\InputName\\checkbox2.bmp");
  for (int i = 0; i < MJ_CHARACTER_COUNT; ++i) {
    pFace[i] = new CBitButton(dir + "graphic\\inputname\\face" + std::to_string(i + 1) + ".bmp");
    // Seven faces fit the strip; the rest start hidden.
    pFace[i]->bVisible = i < 7 ? 1 : 0;
  }
  // Centred on an 800×600 screen; this SetPos also places every child control.
  SetPos((800 - rcBackground.right) / 2, (600 - rcBackground.bottom) / 2);
}

CInputNameDlg::~CInputNameDlg() {
  delete pNameEdit;
  for (CBitCheckBox* box : pRule) delete box;
  for (LPDIRECTDRAWSURFACE& seat : lpSeat) ForgetSurface(&seat);
  ForgetSurface(&lpForbid);
  ForgetSurface(&lpInput);
  for (CBitButton* face : pFace) delete face;
}

void CInputNameDlg::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  pNameEdit->SetPos(x + 550, y + 440);
  static const int kButton[9][2] = {{651, 427}, {35, 510},  {735, 510}, {363, 175}, {437, 175},
                                    {217, 148}, {291, 148}, {78, 175},  {152, 175}};
  for (int i = 0; i < 9; ++i) buttons.SetPos(i, x + kButton[i][0], y + kButton[i][1]);
  static const int kRule[6][2] = {{590, 28}, {590, 55}, {733, 28}, {733, 55}, {590, 83}, {733, 83}};
  for (int i = 0; i < 6; ++i) pRule[i]->SetPos(x + kRule[i][0], y + kRule[i][1]);
  // Only the seven faces from nFirstFace get positions here; the others keep theirs.
  for (int i = 0; i < 7 && nFirstFace + i < MJ_CHARACTER_COUNT; ++i)
    pFace[nFirstFace + i]->SetPos(x + kFaceX[i], y + kFaceY);
}

// Faces first to first + 6 are shown, at fixed screen points; the rest hidden.
void CInputNameDlg::PlaceFaces() {
  for (int i = 0; i < MJ_CHARACTER_COUNT; ++i) {
    bool shown = i >= nFirstFace && i < nFirstFace + 7;
    pFace[i]->bVisible = shown ? 1 : 0;
    if (shown) pFace[i]->SetPos(kFaceX[i - nFirstFace], kFaceY);
  }
}

void CInputNameDlg::NameFromCharacter(int character) {
  if (ValidCharacter(character)) pNameEdit->SetText(MjCharacters[character].szName);
}

void CInputNameDlg::Show() {
  nCurrentScene = SCENE_NAME;
  if (pOwner) {
    pRule[RULE_BROOD]->bChecked = pOwner->GetBrood();
    pRule[RULE_RAIN]->bChecked = pOwner->GetRain();
    pRule[RULE_DINGQUE]->bChecked = pOwner->bDingQue;
    pRule[RULE_ZIMOJIA]->bChecked = pOwner->bZimoJia;
  }
  pRule[RULE_258]->bChecked = CHu::Get258();
  pRule[RULE_19]->bChecked = CHu::Get19();

  // The player's own choices in SET.ini stand, even two alike; every other seat draws a character
  // no seat has yet, so no two at the table share a face and a name.
  for (int seat = 0; seat < 4; ++seat) {
    // A missing key or an invalid saved value leaves the seat at -1.
    int v = pf::Profile::getInt(SetIni(), "Avatar", kAvatarKey[seat], -1);
    nSeatCharacter[seat] = ValidCharacter(v) ? v : -1;
  }
  // Example: saved seats 3, -1, 3, -1 keep both 3s. Seat 1 draws until it gets a number from 0 to
  // 11 other than 3, and seat 3 then also avoids seat 1's draw.
  pf::srandFromTime();
  auto taken = [&](int32_t c) {
    return std::find(std::begin(nSeatCharacter), std::end(nSeatCharacter), c) !=
           std::end(nSeatCharacter);
  };
  for (int32_t& c : nSeatCharacter) {
    if (c >= 0) continue;
    int32_t drawn = pf::rand() % kRandomCharacters;
    while (taken(drawn)) drawn = pf::rand() % kRandomCharacters;
    c = drawn;
  }
  // The name box starts on the human's seat, holding that character's name.
  nEditSeat = 0;
  NameFromCharacter(nSeatCharacter[0]);
  if (pOwner) pOwner->Redraw();
}

void CInputNameDlg::Hide() {
  nCurrentScene = SCENE_TABLE;
  if (pOwner) pOwner->Redraw();
}

void CInputNameDlg::Draw() {
  if (lpDDSPla && lpBackground)
    lpDDSPla->BltFast(nX, nY, lpBackground, &rcBackground, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  // Seats are drawn in the order 0, 2, 1, 3; the seat being edited is alpha-blended at 180 instead
  // of copied.
  for (int seat : {0, 2, 1, 3}) {
    int c = nSeatCharacter[seat];
    if (!ValidCharacter(c) || !lpSeat[seat] || !lpDDSPla) continue;
    const Portrait& pt = kPortrait[seat];
    // Example: character 8 is column 2, row 1, so in seat 0's atlas the cell spans x 534 to 801
    // and y 317 to 634.
    RECT cell{pt.w * (c % 6), pt.h * (c / 6), pt.w * (c % 6 + 1), pt.h * (c / 6 + 1)};
    if (seat == nEditSeat)
      AlphaBltSurface(lpSeat[seat], pt.x, pt.y, cell.left, cell.top, cell.right, cell.bottom, 180);
    else
      lpDDSPla->BltFast(pt.x, pt.y, lpSeat[seat], &cell, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  }
  if (lpDDSPla && lpInput) lpDDSPla->BltFast(447, 428, lpInput, &rcInput, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  buttons.Draw();
  for (CBitCheckBox* box : pRule) box->Draw();
  pNameEdit->Draw();
  for (CBitButton* face : pFace) face->Draw();
}

int CInputNameDlg::MouseDown(int x, int y) {
  // A press on a button only redraws and returns 0; the button's action runs from MouseUp.
  if (buttons.MouseDown(x, y) >= 0) {
    if (pOwner) pOwner->Redraw();
    return 0;
  }
  // The seat areas are tried in order, so a point inside two of them takes the first. Seat 1's
  // area overlaps seat 2's, for example at (700, 200). Only seat 0 reloads the name box.
  if (x >= 172 && x <= 439 && y >= 155 && y <= 472) {
    nEditSeat = 0;
    NameFromCharacter(nSeatCharacter[0]);
  } else if (x >= 620 && x <= 750 && y >= 171 && y <= 461) {
    nEditSeat = 1;
  } else if (x >= 442 && x <= 792 && y >= 112 && y <= 340) {
    nEditSeat = 2;
  } else if (x >= 11 && x <= 170 && y >= 173 && y <= 465) {
    nEditSeat = 3;
  }
  // The edit's own MouseDown keeps the focus on a miss, so the result is assigned here to drop the
  // focus on a press elsewhere.
  pNameEdit->bFocus = pNameEdit->MouseDown(x, y) ? 1 : 0;
  for (CBitCheckBox* box : pRule) box->Click(x, y);
  // 1 means a face took the press; otherwise the result is -1, even after a seat or a check box
  // changed.
  int result = -1;
  for (CBitButton* face : pFace)
    if (face->MouseDown(x, y)) {
      result = 1;
      break;
    }
  if (pOwner) pOwner->Redraw();
  return result;
}

int CInputNameDlg::MouseMove(int x, int y) {
  int index = ButtonMouseMove(x, y);
  // A face that reacts to the hover returns 1 in place of the button index.
  for (CBitButton* face : pFace)
    if (face->MouseMove(x, y)) {
      if (pOwner) pOwner->Redraw();
      return 1;
    }
  return index;
}

void CInputNameDlg::ApplyCharacters() {
  if (!pOwner) return;
  for (int seat = 0; seat < 4; ++seat) {
    CMjPlayer* p = pOwner->GetPlayer(seat);
    // The sex is copied from the character table only for a valid character; otherwise the
    // player's sex is left as it was.
    p->nCharacter = static_cast<uint32_t>(nSeatCharacter[seat]);
    if (ValidCharacter(nSeatCharacter[seat])) p->bSex = MjCharacters[nSeatCharacter[seat]].bSex;
  }
}

int CInputNameDlg::MouseUp(int x, int y) {
  // Every face lets go of its press; the first one released on is the choice.
  int chosen = -1;
  for (int i = 0; i < MJ_CHARACTER_COUNT; ++i)
    if (pFace[i]->MouseUp(x, y) && chosen < 0) chosen = i;
  if (chosen >= 0) {
    nSeatCharacter[nEditSeat] = chosen;
    // The box follows the human's own face only, so choosing an opponent keeps the name.
    if (nEditSeat == 0) NameFromCharacter(chosen);
    if (pOwner) pOwner->Redraw();
    return 1;
  }

  int index = buttons.MouseUp(x, y);
  if (index < 0) return -1;
  if (index == INPUT_OK) {
    Confirm();
    return index;
  }
  if (index == INPUT_FACES_LEFT || index == INPUT_FACES_RIGHT) {
    // The strip scrolls by one face, with nFirstFace kept between 0 and 11.
    if (index == INPUT_FACES_LEFT && nFirstFace >= 1) --nFirstFace;
    if (index == INPUT_FACES_RIGHT && nFirstFace < 11) ++nFirstFace;
    PlaceFaces();
  } else {
    // 3 and 4 step seat 1 down and up, 5 and 6 seat 2, 7 and 8 seat 3; the arrows reach 0 to 11.
    int seat = (index - INPUT_SEAT1_DOWN) / 2 + 1;
    // Example: index 6 is seat (6 − 3) / 2 + 1 = 2, and (6 − 3) % 2 = 1 makes it an up step.
    bool up = (index - INPUT_SEAT1_DOWN) % 2 == 1;
    int32_t& c = nSeatCharacter[seat];
    if (!up && c >= 1) --c;
    if (up && c < 11) ++c;
  }
  // An arrow change reaches the players at once, before any Confirm.
  ApplyCharacters();
  if (pOwner) pOwner->Redraw();
  return index;
}

void CInputNameDlg::Confirm() {
  {
    // The batch ends with this block, before ApplyCharacters and the rule changes run.
    pf::Profile::Batch batch(CMj::SettingsNotSaved);  // the four seats in one write
    for (int seat = 0; seat < 4; ++seat)
      pf::Profile::writeString(SetIni(), "Avatar", kAvatarKey[seat], std::to_string(nSeatCharacter[seat]));
  }
  ApplyCharacters();
  nCurrentScene = SCENE_TABLE;
  if (!pOwner) return;
  pOwner->SetPlayerName(pf::gbkCut(pNameEdit->GetText(), kNameLimit).c_str());
  pOwner->SetBrood(pRule[RULE_BROOD]->bChecked);
  pOwner->SetRain(pRule[RULE_RAIN]->bChecked);
  CHu::Set258(pRule[RULE_258]->bChecked);
  CHu::Set19(pRule[RULE_19]->bChecked);
  pOwner->bDingQue = pRule[RULE_DINGQUE]->bChecked;
  // The ding-que tick sets the game's flag, the win checker's refusal and the AI's avoidance
  // together.
  pOwner->hu.SetRefuseQue(pOwner->bDingQue);
  pOwner->ai.bAvoidQue = pOwner->bDingQue;
  pOwner->bZimoJia = pRule[RULE_ZIMOJIA]->bChecked;
  pOwner->NewGame();
  // The new game fixes the seats' sexes; the chosen characters' hold, and with them the voices.
  ApplyCharacters();
  pOwner->Redraw();
}

int CInputNameDlg::OnChar(uint8_t key) {
  // Every key reaches the name box first; the box ignores Enter, which then confirms the whole
  // screen.
  pNameEdit->OnChar(key);
  if (key == 13) {
    Confirm();
    return 1;
  }
  if (pOwner) pOwner->Redraw();
  return 0;
}
