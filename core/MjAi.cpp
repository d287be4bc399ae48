// The computer player's void suit, plans, claims and end-of-wall tests.
#include "core/MjAi.h"

#include "core/MjAiTiles.h"
#include "platform/Random.h"
#include "log/Log.h"

using namespace mjai;

CMjAi::CMjAi()
    : mjBest{0, 0},
      mjSecond{0, 0},
      nBestScore(0),
      nSecondScore(0),
      mjChosen{0, 0},
      nMjLeft(0),
      nPlayersIn(4),
      bAvoidQue(1),
      nStackPeak(0) {}

namespace {

// The first suit holding at most k counted tiles, k growing from 0: the suit with the fewest tiles,
// ties to the lower suit. -1 when even four is exceeded everywhere.
int FewestSuit(const CMjPlayer& p) {
  // Tries k = 0 to 4 and returns the first suit with at most k counted tiles. With counts {3, 1,
  // 5}, k = 0 finds none and k = 1 returns suit 1.
  for (int k = 0; k <= 4; k++)
    for (int s = 0; s < 3; s++)
      if (p.nSuitCount[s] <= k) return s;
  return -1;
}

// Whether the all-pungs plan is worth following, by draws made (d), triplets (t) and pairs (p).
// Draws a random number only where the hand is borderline.
bool DuiDuiChance(int t, int p, int d) {
  // The bar rises with draws made. At one draw or fewer the plan is always taken; after ten draws
  // it needs three triplets. For example, t = 1, p = 2 at three draws is a coin flip.
  if (d <= 1) return true;
  if (d <= 5) return t >= 2 || (t == 1 && p >= 3) || (t == 1 && p == 2 && (pf::rand() & 1));
  if (d <= 10)
    return t >= 3 || (t == 2 && p >= 2) || (t == 1 && p >= 3 && (pf::rand() & 1)) ||
           (t == 1 && p == 2 && pf::rand() % 3 == 1);
  return t >= 3;
}

// Seven pairs with one odd tile, walking every position.
bool QiDuiWalk(const tagMj* mj, int n) {
  // Pairs are only found between neighbours, so equal tiles must sit side by side; four alike
  // count as two pairs. Six pairs and one odd tile pass, and a second odd tile fails at once.
  int odd = 0;
  for (int i = 0; i < n;) {
    if (i + 1 < n && IsSameMj(mj[i], mj[i + 1])) {
      i += 2;
    } else {
      if (++odd > 1) return false;
      i++;
    }
  }
  return true;
}

}  // namespace

// Four copies, less those in the hand, less those shown (capped at four), floored at 0. Holding 2
// with 1 shown gives 1; a null table counts nothing as shown.
int CMjAi::GetUnseenCount(const CMjPlayer& p, tagMj mj, const MjSeenTable seen) const {
  if (!IsValidMj(mj)) return 0;
  uint32_t shown = seen ? seen[mj.suit][mj.rank] : 0;
  int u = 4 - p.CountMj(mj) - (shown > 4 ? 4 : static_cast<int>(shown));
  return u < 0 ? 0 : u;
}

int CMjAi::GetUnseenScore(const CMjPlayer& p, tagMj mj, const MjSeenTable seen) const {
  return 4 * GetUnseenCount(p, mj, seen);
}

// Ranks two apart, such as 3 and 5, wait only on 4. Adjacent ranks such as 4 and 5 wait on 3 and
// 6, and 1–2 waits on 3 alone. Any other gap, or an inverted pair, gives 0.
int CMjAi::GetPartialUnseen(const CMjPlayer& p, tagMj a, tagMj b, const MjSeenTable seen) const {
  if (!IsValidMj(a) || !IsValidMj(b) || a.suit != b.suit) return 0;
  if (b.rank - a.rank == 2) return GetUnseenCount(p, MakeMj(a.rank + 1, a.suit), seen);
  if (b.rank - a.rank != 1) return 0;
  int u = 0;
  if (a.rank > 1) u += GetUnseenCount(p, MakeMj(a.rank - 1, a.suit), seen);
  if (b.rank < 9) u += GetUnseenCount(p, MakeMj(b.rank + 1, a.suit), seen);
  return u;
}

// bQue and bAiQue are set alike; if FewestSuit finds none, suit 0 stands in.
uint8_t CMjAi::SelectDingQue(CMjPlayer& p) {
  p.CountSuits();
  int s = FewestSuit(p);
  if (s < 0) s = 0;
  p.bQueChosen = 1;
  p.bAiQue = p.bQue = static_cast<uint8_t>(s);
  return static_cast<uint8_t>(s);
}

// Refusals come first: the void suit, fewer than two held, no void chosen yet, a plan's other
// suit, or the seven-pairs plan. When IsTingSplit fails on the hand, any pung is wanted. Note that
// WantDuiDuiHu may redraw bPlanDuiDui as a side effect.
bool CMjAi::WantPeng(CMjPlayer& p, tagMj mj) {
  if (bAvoidQue && mj.suit == p.bQue) return false;
  if (p.CountMj(mj) < 2 || !p.bQueChosen) return false;
  if (mj.suit == p.bAiQue) return false;
  if (p.bPlanOneSuit && mj.suit != p.bPlanSuit) return false;
  if (p.bClaimSuitOnly && mj.suit != p.bClaimSuit) return false;
  if (p.bPlanQiDui) return false;
  tagMj hand[MJ_HAND_MAX];
  int n = CopyHand(p, hand);
  if (!IsTingSplit(hand, n, 0, 0, 0)) return true;
  // Ready already: a pung only helps an all-pungs or one-suit hand.
  if (WantDuiDuiHu(p)) return true;
  return p.bPlanOneSuit && mj.suit == p.bPlanSuit;
}

// When the hand is ready, every copy of the tile is dropped and the kong is wanted only if the
// rest still counts a fan.
bool CMjAi::WantGang(CMjPlayer& p, tagMj mj) {
  if (bAvoidQue && mj.suit == p.bQue) return false;
  if (p.bPlanQiDui || mj.suit == p.bAiQue) return false;
  if (!IsTing(p)) return true;
  // Ready: the kong must not break the wait.
  tagMj hand[MJ_HAND_MAX], rest[MJ_HAND_MAX];
  int n = CopyHand(p, hand), k = 0;
  for (int i = 0; i < n; i++)
    if (!IsSameMj(hand[i], mj)) rest[k++] = hand[i];
  int fan;
  return CountFanOf(p, rest, k, &fan);
}

bool CMjAi::HasThreeSuits(const CMjPlayer& p) const {
  bool suits[3] = {};
  for (int i = 0; i < p.HandCount(); i++)
    if (IsValidMj(p.mjHand[i])) suits[p.mjHand[i].suit] = true;
  for (int i = 0; i < p.MeldCount(); i++)
    if (IsValidMj(p.meld[i].mj)) suits[p.meld[i].mj.suit] = true;
  return suits[0] && suits[1] && suits[2];
}

// A count that is not 2 mod 3 is tested as it stands. Otherwise each distinct tile is taken out in
// turn, and the first removal that counts a fan answers true.
bool CMjAi::IsTing(const CMjPlayer& p) const {
  tagMj hand[MJ_HAND_MAX], rest[MJ_HAND_MAX];
  int n = CopyHand(p, hand), fan;
  if (n % 3 != 2) return CountFanOf(p, hand, n, &fan);
  for (int i = 0; i < n; i++) {
    if (i > 0 && IsSameMj(hand[i], hand[i - 1])) continue;  // same tile, same answer
    Without(hand, n, i, -1, rest);
    if (CountFanOf(p, rest, n - 1, &fan)) return true;
  }
  return false;
}

bool CMjAi::CountFan(const CMjPlayer& p, int* fan) const {
  tagMj hand[MJ_HAND_MAX];
  int n = CopyHand(p, hand);
  return CountFanOf(p, hand, n, fan);
}

// *pFan is 1 even when false is returned. Fan starts at 1. Seven pairs (13 tiles, one odd) add 2;
// all pungs add 1, and 2 more if every tile is 2, 5 or 8; 1-and-9 melds on a yaojiu split add 2;
// one suit adds 2. A 2-5-8 all-pung hand of one suit reaches 6 before the last term.
bool CMjAi::CountFanOf(const CMjPlayer& p, const tagMj* mj, int n, int* pFan) const {
  int fan = 1;
  *pFan = fan;
  bool qidui = n == 13 && QiDuiWalk(mj, n);
  if (qidui) fan += 2;
  if (!qidui && !IsTingSplit(mj, n, 0, 0, 0)) return false;

  tagMj whole[kWholeMax];
  int nWhole = BuildWhole(p, mj, n, whole);
  int nMelds = p.MeldCount();
  if (!qidui) {
    if (PungRuns(mj, n)) {
      fan += 1;
      bool jiang = true;
      for (int i = 0; i < nWhole; i++)
        if (whole[i].rank != 2 && whole[i].rank != 5 && whole[i].rank != 8) jiang = false;
      if (jiang) fan += 2;
    }
    bool yaojiu = true;
    for (int i = 0; i < nMelds; i++)
      if (p.meld[i].mj.rank != 1 && p.meld[i].mj.rank != 9) yaojiu = false;
    if (yaojiu && IsYaoJiuTing(mj, n, 0, 0, 0)) fan += 2;
  }
  if (n > 0) {
    bool oneSuit = true;
    for (int i = 0; i < n; i++)
      if (mj[i].suit != mj[0].suit) oneSuit = false;
    for (int i = 0; i < nMelds; i++)
      if (p.meld[i].mj.suit != mj[0].suit) oneSuit = false;
    if (oneSuit) fan += 2;
  }
  fan += CountRunsOf(whole, nWhole, 4);
  *pFan = fan;
  return true;
}

int CMjAi::CountPairs(const CMjPlayer& p) const {
  tagMj hand[MJ_HAND_MAX];
  int n = CopyHand(p, hand);
  return CountRunsOf(hand, n, 2);
}

// Each run of three or more equal tiles in the hand counts once, and every meld counts as one
// more.
int CMjAi::CountTriplets(const CMjPlayer& p) const {
  tagMj hand[MJ_HAND_MAX];
  int n = CopyHand(p, hand), t = 0;
  ForEachRun(hand, n, [&](tagMj, int l) { t += l >= 3; });
  return t + p.MeldCount();
}

// Under four pairs plus triplets, the plan is left untouched. Two triplets with three pairs answer
// true without setting bPlanDuiDui; any other hand reseeds and redraws the plan.
bool CMjAi::WantDuiDuiHu(CMjPlayer& p) {
  int pairs = CountPairs(p), triplets = CountTriplets(p);
  if (pairs + triplets < 4) return false;
  if (triplets == 2 && pairs == 3) return true;
  pf::srandFromTime();
  p.bPlanDuiDui = 0;
  if (DuiDuiChance(triplets, pairs, p.nDrawCount)) p.bPlanDuiDui = 1;
  return p.bPlanDuiDui != 0;
}

// With two tiles left, the one with fewer unseen copies goes, and a tie keeps hand[0]. A hand with
// no single tile returns false even though the plan stays set.
bool CMjAi::PlayDuiDuiHu(CMjPlayer& p, const MjSeenTable seen) {
  int pairs = CountPairs(p), triplets = CountTriplets(p);
  if (pairs + triplets < 4) return false;
  pf::srandFromTime();
  p.bPlanDuiDui = 0;
  if (!DuiDuiChance(triplets, pairs, p.nDrawCount)) return false;
  p.bPlanDuiDui = 1;

  tagMj hand[MJ_HAND_MAX];
  int n = CopyHand(p, hand);
  if (n == 2) {
    p.mjPlay = GetUnseenCount(p, hand[1], seen) < GetUnseenCount(p, hand[0], seen) ? hand[1] : hand[0];
    return true;
  }
  tagMj singles[MJ_HAND_MAX];
  int k = 0;
  ForEachRun(hand, n, [&](tagMj t, int l) {
    if (l == 1) singles[k++] = t;
  });
  if (k == 0) return false;
  return SelectSingleMj(p, singles, k, seen);
}

// The late cutoff: after six draws with four pairs, three players in and 20 tiles left, 20 / 3 = 6
// is below (6 - 4) * 5 = 10, so the plan is dropped.
bool CMjAi::PlayQiDui(CMjPlayer& p, const MjSeenTable seen) {
  p.bPlanQiDui = 0;
  if (p.MeldCount() > 0) return false;
  tagMj hand[MJ_HAND_MAX], odd[MJ_HAND_MAX];
  int n = CopyHand(p, hand), pairs = 0, nOdd = 0;
  for (int i = 0; i < n;) {
    if (i + 1 < n && IsSameMj(hand[i], hand[i + 1])) {
      pairs++;
      i += 2;
    } else {
      odd[nOdd++] = hand[i++];
    }
  }
  if (pairs >= 7) return false;
  if (nPlayersIn < 1 || nPlayersIn > 4) return false;
  // Late in the hand, too few tiles come round to fill the missing pairs.
  if (p.nDrawCount > 5 && nMjLeft / nPlayersIn < (6 - pairs) * 5) return false;
  // The plan also needs at least as many odd tiles with a live copy as pairs missing. The odd tile
  // with the fewest unseen copies is discarded, and the first one wins a tie.
  if (pairs >= 5 || (pairs >= 4 && p.nDrawCount <= 4)) {
    int live = 0;
    for (int i = 0; i < nOdd; i++) live += GetUnseenCount(p, odd[i], seen) >= 1;
    if (live >= 7 - pairs) p.bPlanQiDui = 1;
  }
  if (!p.bPlanQiDui) return false;
  if (nOdd == 0) {
    Log.Write("Can't Find MiniIndex.\n");
    return false;
  }
  int best = 0, bestU = GetUnseenCount(p, odd[0], seen);
  for (int i = 1; i < nOdd; i++) {
    int u = GetUnseenCount(p, odd[i], seen);
    if (u < bestU) best = i, bestU = u;
  }
  p.mjPlay = odd[best];
  return true;
}
