/*
 * Holds one seat's hand and per-hand state. The hand is mjHand with nMjCount tiles in use, a drawn
 * tile waits apart in mjGot while bGot is set, and a meld's nCount is 3 for a pung and 4 for a
 * kong. The constructor creates the seat's three timers and sets its fields, then calls Reset,
 * which clears what every hand starts from. Queries read the hand and melds through HandCount and
 * MeldCount; of them only GetGangList and CountMjWithGot look at mjGot.
 */
#include "core/MjPlayer.h"

#include <cstring>

#include "log/Log.h"

CMjPlayer::CMjPlayer()
    : pFaceTimer(std::make_unique<CMjTimer>()),
      pWaitTimer(std::make_unique<CMjTimer>()),
      pActionTimer(std::make_unique<CMjTimer>()) {
  bSex = 1;
  bVoice = 1;
  nRoots = 0;
  nCoins = 0;
  std::memset(szName, 0, sizeof(szName));
  std::memset(mjHand, 0, sizeof(mjHand));
  mjGot = mjPlay = mjHu = mjGangChoice = tagMj{0, 0};
  nDeskCol = nDeskRow = 0;
  bQue = 0;
  std::memset(nGangMoney, 0, sizeof(nGangMoney));
  std::memset(bGangPaid, 0, sizeof(bGangPaid));
  std::memset(bFan, 0, sizeof(bFan));
  std::memset(bExchangeMark, 0, sizeof(bExchangeMark));
  bPlanSuit = 0;
  bClaimSuit = 0;
  nGangFrom = -1;
  std::memset(mjOut, 0, sizeof(mjOut));
  nSuitCount[0] = nSuitCount[1] = nSuitCount[2] = 0;
  std::memset(mjGangList, 0, sizeof(mjGangList));
  nGangListCount = 0;
  for (tagMeld& m : meld) m.mj = tagMj{0, 0};
  nItemExchange = nItemShow = nItemHide = 0;
  pFaceTimer->SetInterval(50);
  pWaitTimer->SetInterval(10000);
  pActionTimer->SetInterval(1000);
  Reset();
  bAiPlan = 1;
  nCharacter = 0;
}

void CMjPlayer::Reset() {
  bAction = 0;
  bFace = 0;
  nHandResult = 0;
  nMjCount = 0;
  std::memset(bMarked, 0, sizeof(bMarked));
  nSelect = -1;
  bGot = 0;
  bPlayed = 0;
  bHu = 0;
  bGangDraw = 0;
  nOutCount = 0;
  for (tagMeld& m : meld) m.nCount = 0;
  nMeldCount = 0;
  bQueChosen = 0;
  bAiQue = MJ_NO_SUIT;
  bPassHu = 0;
  nPassHuFan = 0;
  nGangNum = 0;
  nReserved = 0;
  bZiMo = 0;
  nPaySeat = -1;
  // bReadyAtEnd starts at 1; SettleHand clears it for seats that end with three suits or not
  // ready.
  bReadyAtEnd = 1;
  bHuaZhu = 0;
  bHideNext = 0;
  std::memset(bCanSelect, 1, sizeof(bCanSelect));
  nDrawCount = 0;
  bPlanOneSuit = 0;
  bPlanQiDui = 0;
  bPlanDuiDui = 0;
  bClaimSuitOnly = 0;
  bTing = 0;
  bGangShangHua = bGangShangPao = 0;
  bGangChoosing = 0;
}

int CMjPlayer::HandCount() const {
  // Clamping to 0..MJ_HAND_MAX keeps every loop over mjHand inside the array even if nMjCount
  // strays.
  return nMjCount < 0 ? 0 : nMjCount > MJ_HAND_MAX ? MJ_HAND_MAX : nMjCount;
}

int CMjPlayer::MeldCount() const {
  return nMeldCount < 0 ? 0 : nMeldCount > MJ_MELD_MAX ? MJ_MELD_MAX : nMeldCount;
}

bool CMjPlayer::NeedSwap(int i, int j) const {
  // Marked tiles sort to the front; the rest go by suit, then rank, ascending.
  if (bMarked[j]) return true;
  if (bMarked[i]) return false;
  if (mjHand[j].suit != mjHand[i].suit) return mjHand[j].suit < mjHand[i].suit;
  return mjHand[j].rank < mjHand[i].rank;
}

void CMjPlayer::SwapMj(int i, int j) {
  tagMj t = mjHand[i];
  mjHand[i] = mjHand[j];
  mjHand[j] = t;
  uint8_t m = bMarked[i];
  bMarked[i] = bMarked[j];
  bMarked[j] = m;
}

void CMjPlayer::SortMj() {
  int n = HandCount();
  // An exchange sort: each pass settles position i by swapping in any later tile that should
  // precede it, and only the first nMjCount tiles take part.
  for (int i = 0; i < n - 1; i++)
    for (int j = i; j < n; j++)
      if (NeedSwap(i, j)) SwapMj(i, j);
  CountSuits();
}

void CMjPlayer::CountSuits() {
  nSuitCount[0] = nSuitCount[1] = nSuitCount[2] = 0;
  for (int i = 0; i < HandCount(); i++)
    if (IsValidMj(mjHand[i])) nSuitCount[mjHand[i].suit]++;
  for (int i = 0; i < MeldCount(); i++)
    if (IsValidMj(meld[i].mj)) nSuitCount[meld[i].mj.suit]++;
}

int CMjPlayer::CountSuitMj(int suit) const {
  int n = 0;
  for (int i = 0; i < HandCount(); i++)
    if (mjHand[i].suit == suit) n++;
  for (int i = 0; i < MeldCount(); i++)
    if (meld[i].mj.suit == suit) n += 3;
  return n;
}

int CMjPlayer::FindLongSuit(int n) const {
  for (int s = 0; s < 3; s++)
    if (CountSuitMj(s) >= n) return s;
  return 10;
}

int CMjPlayer::GetMostSuit(int* suit) const {
  int most = -1, mostSuit = 0;
  for (int s = 0; s < 3; s++) {
    int c = CountSuitMj(s);
    if (c >= most) {  // ties go to the later suit
      most = c;
      mostSuit = s;
    }
  }
  if (suit) *suit = mostSuit;
  return most;
}

void CMjPlayer::ChooseQue() {
  for (int s = 0; s < 3; s++) {
    // A suit with 8 or more tiles, melds counted as three, sets the one-suit plan; the first such
    // suit wins.
    if (CountSuitMj(s) >= 8) {
      bPlanOneSuit = 1;
      bPlanSuit = static_cast<uint8_t>(s);
      bClaimSuitOnly = 1;
      bClaimSuit = static_cast<uint8_t>(s);
      break;
    }
  }
  SortMj();
  bool found = false;
  // Raising k from 0 picks the suit with the fewest tiles, ties going to the lower suit: counts 5,
  // 6 and 2 choose suit 2 at k = 2. If every suit exceeds 4, nothing is chosen and the error is
  // logged.
  for (int k = 0; k <= 4 && !found; k++) {
    for (int s = 0; s < 3; s++) {
      if (nSuitCount[s] <= k) {
        bQueChosen = 1;
        bAiQue = static_cast<uint8_t>(s);
        found = true;
        break;
      }
    }
  }
  if (!found) Log.Write("%s", "错误：没有找到要打缺的花色.\n");

  int pairs = 0, n = HandCount();
  // In the sorted hand, adjacent equal tiles outside the void suit count as one pair and are
  // skipped together, so four of a kind makes two pairs.
  for (int i = 0; i + 1 < n;) {
    if (IsSameMj(mjHand[i + 1], mjHand[i]) && mjHand[i].suit != bAiQue) {
      pairs++;
      i += 2;
    } else {
      i++;
    }
  }
  if (pairs >= 4 && !bPlanOneSuit) bPlanQiDui = 1;
}

void CMjPlayer::MakeFanText() {
  strFan.clear();
  // bFan[1] replaces bFan[0] and bFan[4] replaces bFan[3]; an empty text becomes 平胡.
  if (bFan[1])
    strFan += "龙七对 ";
  else if (bFan[0])
    strFan += "暗七对 ";
  if (bFan[2]) strFan += "清一色 ";
  if (bFan[4])
    strFan += "将对 ";
  else if (bFan[3])
    strFan += "大对子 ";
  if (bFan[5]) strFan += "带一九 ";
  if (strFan.empty()) strFan = "平胡";
}

int CMjPlayer::GetGangList() {
  nGangListCount = 0;
  auto add = [this](tagMj mj) {
    if (::HasMj(mjGangList, nGangListCount, mj) || nGangListCount >= MJ_GANGLIST_MAX) return;
    mjGangList[nGangListCount++] = mj;
  };
  int n = HandCount();
  // Concealed kongs go into the list before added ones, duplicates are dropped, and the list stops
  // at MJ_GANGLIST_MAX.
  if (bGot && CountMj(mjGot) == 3) add(mjGot);
  // Any tile held four times has a copy at index n - 4 or lower, so stopping there misses none.
  for (int i = 0; i <= n - 4; i++)
    if (CountMj(mjHand[i]) == 4) add(mjHand[i]);
  if (bGot && IsPengMj(mjGot)) add(mjGot);
  for (int i = 0; i < n; i++)
    if (IsPengMj(mjHand[i])) add(mjHand[i]);
  return nGangListCount;
}

// These count only mjHand; the drawn tile is left out, unlike CountMjWithGot.
bool CMjPlayer::CanPeng(tagMj mj) const { return CountMj(mj) >= 2; }
bool CMjPlayer::CanGang(tagMj mj) const { return CountMj(mj) == 3; }
bool CMjPlayer::CanMingGang(tagMj mj) const { return CountMj(mj) == 3; }
int CMjPlayer::CountMj(tagMj mj) const { return ::CountMj(mjHand, HandCount(), mj); }

int CMjPlayer::CountMjWithGot(tagMj mj) const {
  return CountMj(mj) + (bGot && IsSameMj(mjGot, mj) ? 1 : 0);
}

bool CMjPlayer::HasMj(tagMj mj) const { return ::HasMj(mjHand, HandCount(), mj); }

bool CMjPlayer::IsPengMj(tagMj mj) const {
  for (int i = 0; i < MeldCount(); i++)
    if (meld[i].nCount == 3 && IsSameMj(meld[i].mj, mj)) return true;
  return false;
}

bool CMjPlayer::FindAnGang(tagMj* mj) {
  // Sorts the hand first, so the tile returned is the first kong candidate in the sorted hand.
  SortMj();
  for (int i = 0; i < HandCount(); i++) {
    if (CountMj(mjHand[i]) == 4) {
      if (mj) *mj = mjHand[i];
      return true;
    }
  }
  return false;
}

bool CMjPlayer::FindJiaGang(tagMj* mj) const {
  for (int m = 0; m < MeldCount(); m++) {
    // Only a tile in mjHand completes the pung here; a matching mjGot is not looked at.
    if (meld[m].nCount == 3 && HasMj(meld[m].mj)) {
      if (mj) *mj = meld[m].mj;
      return true;
    }
  }
  return false;
}

void CMjPlayer::RemoveAt(int pos) {
  int n = HandCount();
  for (int k = pos; k < n - 1; k++) {
    mjHand[k] = mjHand[k + 1];
    bMarked[k] = bMarked[k + 1];
  }
  nMjCount = n - 1;
}

void CMjPlayer::DeleteMj(tagMj mj) {
  // Removes the first equal tile only; a miss is logged and the hand is left as it was.
  for (int i = 0; i < HandCount(); i++) {
    if (IsSameMj(mjHand[i], mj)) {
      RemoveAt(i);
      return;
    }
  }
  Log.Write("%s", "DeleteMj can't find mj to delete.\n");
}

void CMjPlayer::DeleteMjN(tagMj mj, int n) {
  for (int i = 0; i < n; i++) DeleteMj(mj);
}

void CMjPlayer::RemoveChosenMj() {
  for (int i = 0; i < HandCount(); i++) {
    if (IsSameMj(mjHand[i], mjPlay)) {
      RemoveAt(i);
      return;
    }
  }
}

void CMjPlayer::PlayChosenMj() {
  RemoveChosenMj();
  bPlayed = 1;
}

// The same names in the same order name the opponents of a new game.
const tagCharacter MjCharacters[MJ_CHARACTER_COUNT] = {
    {"老张", 1}, {"小李", 1}, {"王胖子", 1}, {"小芳", 0},   {"丽丽", 0},   {"阿香", 0},
    {"燕子", 0}, {"刘姐", 0}, {"陈伯", 1},   {"赵老板", 1}, {"阿强", 1},   {"小雪", 0},
    {"周哥", 1}, {"黄师傅", 1}, {"孙老汉", 1}, {"婷婷", 0},   {"王阿姨", 0}, {"美美", 0},
};
