#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/MjTimer.h"
#include "core/Tiles.h"

// A meld: the tile, then 3 for a pung or 4 for a kong. The game has no chows.
struct tagMeld {
  tagMj mj;
  int32_t nCount;
};

constexpr int MJ_MELD_MAX = 5;
constexpr int MJ_OUT_MAX = 52;
constexpr int MJ_GANGLIST_MAX = 4;
constexpr uint8_t MJ_NO_SUIT = 3;

// One seat of the table, the human's and the computer players' alike. The hand operations trust
// valid play, but clamp every count to its array so bad data cannot write outside the record.
class CMjPlayer {
 public:
  CMjPlayer();
  ~CMjPlayer() = default;
  CMjPlayer(const CMjPlayer&) = delete;
  CMjPlayer& operator=(const CMjPlayer&) = delete;

  void Reset();

  // Sorts the hand, marked positions first, then recounts the suits.
  void SortMj();
  bool NeedSwap(int i, int j) const;
  void SwapMj(int i, int j);

  void CountSuits();
  int CountSuitMj(int suit) const;
  int FindLongSuit(int n) const;
  int GetMostSuit(int* suit) const;
  void ChooseQue();
  void MakeFanText();
  int GetGangList();

  bool CanPeng(tagMj mj) const;
  bool CanGang(tagMj mj) const;
  bool CanMingGang(tagMj mj) const;
  int CountMj(tagMj mj) const;
  // The drawn tile counts only while one is held (bGot).
  int CountMjWithGot(tagMj mj) const;
  bool HasMj(tagMj mj) const;
  bool IsPengMj(tagMj mj) const;
  bool FindAnGang(tagMj* mj);
  bool FindJiaGang(tagMj* mj) const;
  void DeleteMj(tagMj mj);
  void DeleteMjN(tagMj mj, int n);
  void RemoveChosenMj();
  void PlayChosenMj();

  // The hand and meld counts limited to their arrays.
  int HandCount() const;
  int MeldCount() const;

  uint8_t bSex;
  uint8_t bVoice;
  uint8_t bAction;  // 0 none, 1 pung, 2 kong, 3 won, 4 paid a win
  uint8_t bFace;
  int32_t nRoots;
  int32_t nCoins;
  int32_t nHandResult;
  char szName[21];  // 20 bytes of name and room for the terminating zero
  int32_t nMjCount;
  tagMj mjHand[MJ_HAND_MAX];
  uint8_t bMarked[15];
  int32_t nSelect;
  uint8_t bGot;
  tagMj mjGot;
  tagMj mjPlay;
  uint8_t bPlayed;
  uint8_t bHu;
  tagMj mjHu;
  uint8_t bGangDraw;
  int32_t nGangFrom;
  tagMj mjOut[MJ_OUT_MAX];
  int32_t nOutCount;
  int32_t nDeskCol, nDeskRow;
  tagMeld meld[MJ_MELD_MAX];
  int32_t nMeldCount;
  int32_t nSuitCount[3];
  uint8_t bQueChosen;
  uint8_t bAiQue;
  uint8_t bQue;
  uint8_t bPassHu;
  int32_t nPassHuFan;
  int32_t nGangNum;
  int32_t nGangMoney[4];
  uint8_t bGangPaid[4][4];
  int32_t nReserved;
  uint8_t bZiMo;
  int32_t nPaySeat;
  uint8_t bFan[8];
  std::string strFan;
  uint8_t bReadyAtEnd;
  uint8_t bHuaZhu;
  uint8_t bHideNext;
  uint8_t bExchangeMark[15];
  uint8_t bCanSelect[15];
  int32_t nDrawCount;
  uint8_t bPlanOneSuit, bPlanSuit;
  uint8_t bPlanQiDui;
  uint8_t bPlanDuiDui;
  uint8_t bAiPlan;
  uint8_t bClaimSuitOnly, bClaimSuit;
  std::unique_ptr<CMjTimer> pFaceTimer;
  uint8_t bTing;
  std::unique_ptr<CMjTimer> pWaitTimer, pActionTimer;
  uint8_t bGangShangHua, bGangShangPao;
  tagMj mjGangChoice;
  tagMj mjGangList[MJ_GANGLIST_MAX];
  int32_t nGangListCount;
  uint8_t bGangChoosing;
  uint32_t nCharacter;
  int32_t nItemExchange, nItemShow, nItemHide;

 private:
  void RemoveAt(int pos);
};

// One of the 18 characters a seat can show: its display name and sex (1 male, 0 female). The
// face pictures are graphic\inputname\face<n>.bmp with n = index + 1.
struct tagCharacter {
  const char* szName;
  uint8_t bSex;
};
constexpr int MJ_CHARACTER_COUNT = 18;
extern const tagCharacter MjCharacters[MJ_CHARACTER_COUNT];
