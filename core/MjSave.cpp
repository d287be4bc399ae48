// Save files: the table at the human's discard or between hands, in Save\1.cmj to Save\5.cmj.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/Mj.h"
#include "core/SaveFile.h"
#include "platform/FileIo.h"
#include "platform/Path.h"
#include "log/Log.h"

namespace {

const char* const kIncompatible = "该存档文件版本不兼容或者已经被损坏，请重新开始游戏。";
const char* const kSaveFailed = "存储进度失败，原来的进度没有改变。";

void ShowText(const std::string& text) {
  if (pMjScreens) pMjScreens->ShowMessage(text);
}

void FillSeat(const CMjPlayer& p, int seat, tagSaveSeat& s) {
  std::memset(s.szName, 0, sizeof(s.szName));
  std::memcpy(s.szName, p.szName, strnlen(p.szName, SAVE_NAME_SIZE));
  s.nMjCount = p.nMjCount;
  std::copy(std::begin(p.mjHand), std::end(p.mjHand), s.mjHand);
  // Seat 0's drawn tile has its copy just past the hand.
  if (seat == 0 && p.bGot && p.nMjCount >= 0 && p.nMjCount < MJ_HAND_MAX) s.mjHand[p.nMjCount] = p.mjGot;
  s.nMeldCount = p.nMeldCount;
  std::copy(std::begin(p.meld), std::end(p.meld), s.meld);
  s.bGot = p.bGot;
  s.mjGot = p.mjGot;
  s.bHu = p.bHu;
  s.mjHu = p.mjHu;
  s.nPaySeat = p.nPaySeat;
  s.nHandResult = p.nHandResult;
  s.nCoins = p.nCoins;
  s.nDeskCol = p.nDeskCol;
  s.nDeskRow = p.nDeskRow;
  s.nOutCount = p.nOutCount;
  std::copy(std::begin(p.mjOut), std::end(p.mjOut), s.mjOut);
  s.nCharacter = p.nCharacter;
  s.bQue = p.bQue;
}

void ApplySeat(const tagSaveSeat& s, CMjPlayer& p) {
  std::memset(p.szName, 0, sizeof(p.szName));
  std::memcpy(p.szName, s.szName, SAVE_NAME_SIZE);  // the zero at byte 20 stays
  p.nMjCount = s.nMjCount;
  std::copy(std::begin(s.mjHand), std::end(s.mjHand), p.mjHand);
  p.nMeldCount = s.nMeldCount;
  std::copy(std::begin(s.meld), std::end(s.meld), p.meld);
  p.bGot = s.bGot;
  p.mjGot = s.mjGot;
  p.bHu = s.bHu;
  p.mjHu = s.mjHu;
  p.nPaySeat = s.nPaySeat;
  p.nReserved = 0;
  p.nHandResult = s.nHandResult;
  p.nCoins = s.nCoins;
  p.nDeskCol = s.nDeskCol;
  p.nDeskRow = s.nDeskRow;
  p.nOutCount = s.nOutCount;
  std::copy(std::begin(s.mjOut), std::end(s.mjOut), p.mjOut);
  p.nCharacter = s.nCharacter;
  p.bQue = s.bQue;
}

// A running hand resumes at the human's discard: the file must hold a table where that can be.
// The game writes such files only; anything else is a damaged file.
bool CanResume(const tagSaveFile& g, std::string& error) {
  if (g.bHandState != 1) return true;
  if (g.bQuePhase) {
    error = "void-suit choice pending";
    return false;
  }
  for (int seat = 0; seat < 4; ++seat) {
    const tagSaveSeat& s = g.seat[seat];
    int tiles = s.nMjCount + 3 * s.nMeldCount + s.bGot;
    bool ok = seat == 0 ? (!s.bHu && tiles == 14) : (!s.bGot && tiles == 13);
    if (!ok) {
      error = "seat " + std::to_string(seat) + " cannot go on";
      return false;
    }
  }
  return true;
}

}  // namespace

uint8_t CMj::SaveGameFile(const std::string& path) {
  bool humanToPlay = nCurPlayer == 0 && !pBtnGuo->bVisible && bHumanCanPlay;
  if (!humanToPlay && nHandState == 1) {
    ShowText("在轮到你选择出牌时候才可以存储进度");
    return 0;
  }
  if (bQuePhase) {
    ShowText("请选择好定张之后再进行保存游戏进度。");
    return 0;
  }

  tagSaveFile g{};
  g.bHandState = nHandState;
  g.bDingQue = bDingQue;
  g.bQuePhase = bQuePhase;
  for (int seat = 0; seat < 4; ++seat) FillSeat(player[seat], seat, g.seat[seat]);
  g.nDealer = nDealer;
  g.nHandDealer = nHandDealer;
  g.nWallStart = nWallStart;
  g.nDrawIndex = nDrawIndex;
  std::memcpy(g.wall, bWall, sizeof(g.wall));
  std::memcpy(g.nSeen, nSeen, sizeof(g.nSeen));
  std::memcpy(g.bDeskHidden, bHiddenDesk, sizeof(g.bDeskHidden));
  g.bBrood = bBrood;
  g.bRain = bRain;
  g.b19 = CHu::Get19();
  g.b258 = CHu::Get258();
  static_assert(sizeof(g.desk) == IMjView::kDeskBlockSize, "the renderer's desk block");
  pView->SaveDesk(g.desk);

  // Never write a file that the game would refuse to load.
  std::string bytes = WriteSaveFile(g);
  tagSaveFile check;
  std::string error;
  if (!ParseSaveFile(bytes, check, &error)) {
    Log.Write("Save refused: %s.\n", error.c_str());
    ShowText(kSaveFailed);
    return 0;
  }
  const std::string folder = pf::programFolder() + "Save";
  if (!pf::directoryExists(folder) && !pf::createDirectory(folder)) {
    Log.Write("Save failed: cannot create the folder Save.\n");
    ShowText(kSaveFailed);
    return 0;
  }
  // The old file is replaced only by a whole new one.
  if (!pf::writeFileAtomic(path, bytes)) {
    Log.Write("Save failed: cannot write %s.\n", pf::shownPath(path).c_str());
    ShowText(kSaveFailed);
    return 0;
  }
  return 1;
}

void CMj::SaveGame() {
  int slot = pMjScreens ? pMjScreens->SaveSlot() : 1;
  if (!SaveGameFile(pf::programFolder() + "Save\\" + std::to_string(slot) + ".cmj")) return;
  GetTimer(TIMER_CHECK_HU)->Enable(false);
  GetTimer(TIMER_PENG)->Enable(false);
  StopMusic();
  for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) pButtonFlags[i]->bVisible = 0;
  if (pMjScreens) pMjScreens->ShowSaveSlots();
  Redraw();
}

uint8_t CMj::LoadGame(const std::string& path) {
  std::string bytes;
  if (!pf::readFile(path, bytes, SAVE_FILE_SIZE) && !(pf::fileExists(path) && bytes.size() > SAVE_FILE_SIZE))
    return 0;  // no file: nothing to say
  tagSaveFile g;
  std::string error;
  if (!ParseSaveFile(bytes, g, &error) || !CanResume(g, error)) {
    Log.Write("Save file refused: %s.\n", error.c_str());
    ShowText(kIncompatible);
    return 0;
  }

  // Nothing of the game the file replaces may act on it or stay in it.
  for (CMjPlayer& p : player) p.Reset();
  ClearTurnState();

  // Prepare the table.
  pView->LoadRoomBackground();
  player[0].bVoice = 0;
  player[3].bVoice = 0;
  for (int seat = 0; seat < 4; ++seat) player[seat].bSex = (seat == 0 || seat == 2) ? 1 : 0;
  for (int i = 0; i < 14; ++i) player[0].bCanSelect[i] = 1;
  nGameMode = 1;

  // The file's fields.
  nHandState = g.bHandState;
  bDingQue = g.bDingQue;
  hu.SetRefuseQue(bDingQue);
  ai.bAvoidQue = bDingQue;
  bQuePhase = g.bQuePhase;
  for (int seat = 0; seat < 4; ++seat) ApplySeat(g.seat[seat], player[seat]);
  nDealer = g.nDealer;
  nHandDealer = g.nHandDealer;
  nWallStart = g.nWallStart;
  nDrawIndex = g.nDrawIndex;
  std::memcpy(bWall, g.wall, sizeof(bWall));
  std::memcpy(nSeen, g.nSeen, sizeof(nSeen));
  std::memcpy(bHiddenDesk, g.bDeskHidden, sizeof(bHiddenDesk));
  SetBrood(g.bBrood);
  SetRain(g.bRain);
  CHu::Set19(g.b19);
  CHu::Set258(g.b258);
  pView->LoadDesk(g.desk);

  pView->LoadTableTiles();
  player[0].nItemExchange = player[0].nItemShow = player[0].nItemHide = 1;

  for (int seat = 0; seat < 4; ++seat) {
    if (player[seat].nCoins >= 1) continue;
    ShowText(std::string(player[seat].szName) + "已经输光，请点击新局重新开始");
    return 0;  // the game stays loaded, as it was saved
  }

  for (int seat = 1; seat < 4; ++seat) pView->LoadAvatar(seat, static_cast<int>(player[seat].nCharacter) + 1);
  for (CMjPlayer& p : player)
    if (p.nCharacter < MJ_CHARACTER_COUNT) p.bSex = MjCharacters[p.nCharacter].bSex;

  if (nHandState != 1) {
    NewHand();
    return 1;
  }
  CMjPlayer& me = player[0];
  if (!me.bGot) {
    // Saved after a pung: the human discards without a draw. The turn keeps such a hand as 13
    // tiles and a drawn one, so that every check reads tiles of the hand and none past it.
    bNoDraw = 1;
    me.nMjCount--;
    me.mjGot = me.mjHand[me.nMjCount];
    me.bGot = 1;
  }
  bFirstHu = 0;
  for (int seat = 0; seat < 4; ++seat) {
    CMjPlayer& p = player[seat];
    if (!p.bHu) continue;
    bFirstHu = 1;  // the dealer of the next hand is settled already
    int n = p.HandCount();
    tagMj tiles[MJ_HAND_MAX + 1];
    std::copy(p.mjHand, p.mjHand + n, tiles);
    tiles[n] = p.mjHu;
    SortMj(tiles, n + 1);
    int fan = 0;
    if (n >= MJ_HAND_MAX || !hu.CanHu(p, tiles, n + 1, &fan, nullptr)) Log.Write("Save Error,not hu.\n");
  }
  std::memset(bStack, 2, sizeof(bStack));
  const int32_t drawn = nDrawIndex;
  for (nDrawIndex = 0; nDrawIndex <= drawn; ++nDrawIndex) TakeFromWall();
  nDrawIndex = drawn;
  Redraw();
  nCurPlayer = 0;
  bHumanPlayed = 0;
  GiveMj(1);
  return 1;
}
