// The win check and the wait finder read per-suit tables and walk counts; these tests hold them to
// the split recursion, hand by hand: every hand of one suit, then a million random hands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/Hu.h"
#include "core/MjPlayer.h"
#include "platform/Random.h"
#include "support/HandText.h"

namespace {

bool IsYaoJiu(tagMj mj) { return mj.rank == 1 || mj.rank == 9; }

// The win check written straight from the rules: the split recursion on the sorted tiles, and the
// fans read off the runs of equal tiles.
bool ReferenceCanHu(const CHu& hu, CMjPlayer& player, const tagMj* mj, int n, int* pFan, uint8_t* pFlags) {
  if (n < 1 || n > MJ_HAND_MAX) return false;
  for (int i = 0; i < n; i++)
    if (!IsValidMj(mj[i])) return false;
  int nMelds = player.MeldCount();
  for (int i = 0; i < nMelds; i++)
    if (!IsValidMj(player.meld[i].mj)) return false;
  if (hu.GetRefuseQue())
    for (int i = 0; i < n; i++)
      if (mj[i].suit == player.bQue) return false;

  uint8_t flags[FAN_FLAG_COUNT] = {};
  int fan = 1;
  player.nRoots = 0;
  auto done = [&](bool result) {
    *pFan = fan;
    std::memcpy(pFlags, flags, FAN_FLAG_COUNT);
    return result;
  };
  auto runs = [](const tagMj* t, int count, auto f) {
    for (int i = 0; i < count;) {
      int j = i + 1;
      while (j < count && IsSameMj(t[j], t[i])) j++;
      f(j - i);
      i = j;
    }
  };

  bool suits[3] = {};
  for (int i = 0; i < n; i++) suits[mj[i].suit] = true;
  for (int i = 0; i < nMelds; i++) suits[player.meld[i].mj.suit] = true;
  if (suits[0] && suits[1] && suits[2]) return done(false);

  bool qidui = n == 14;
  for (int i = 0; qidui && i < 14; i += 2) qidui = IsSameMj(mj[i], mj[i + 1]);
  if (qidui) {
    fan += 2;
    flags[FAN_QIDUI] = 1;
    int roots = 0;
    runs(mj, n, [&](int len) { roots += len == 4; });
    player.nRoots = roots;
    if (roots) flags[FAN_LONGQIDUI] = 1, fan += roots;
  }
  if (!qidui && !CHu::IsHuSplit(mj, n, false)) return done(false);

  tagMj whole[MJ_HAND_MAX + MJ_MELD_MAX * 4];
  int nWhole = n;
  std::memcpy(whole, mj, sizeof(tagMj) * n);
  bool melds19 = true;
  for (int i = 0; i < nMelds; i++) {
    const tagMeld& m = player.meld[i];
    for (int k = 0; k < (m.nCount < 0 ? 0 : m.nCount > 4 ? 4 : m.nCount); k++) whole[nWhole++] = m.mj;
    if (!IsYaoJiu(m.mj)) melds19 = false;
  }
  SortMj(whole, nWhole);
  bool oneSuit = true, all258 = true;
  for (int i = 0; i < nWhole; i++) {
    if (whole[i].suit != whole[0].suit) oneSuit = false;
    if (whole[i].rank != 2 && whole[i].rank != 5 && whole[i].rank != 8) all258 = false;
  }
  if (oneSuit) fan += 2, flags[FAN_QINGYISE] = 1;
  if (CHu::Get19() && melds19 && CHu::IsYaoJiuSplit(mj, n, false)) fan += 2, flags[FAN_DAIYAOJIU] = 1;
  bool duidui = true;
  int pairRuns = 0;
  runs(mj, n, [&](int len) {
    if (len == 1 || (len == 2 && ++pairRuns > 1)) duidui = false;
  });
  if (duidui) {
    fan += 1, flags[FAN_DUIDUI] = 1;
    if (CHu::Get258() && all258) fan += 2, flags[FAN_JIANGDUI] = 1;
  }
  if (!qidui) runs(whole, nWhole, [&](int len) {
      if (len == 4) fan++, player.nRoots++;
    });
  std::memcpy(player.bFan, flags, FAN_FLAG_COUNT);
  if (player.bPassHu && fan <= player.nPassHuFan) return done(false);
  return done(true);
}

// What the win check reads of a player record.
struct Seat {
  tagMeld meld[MJ_MELD_MAX] = {};
  int nMelds = 0;
  uint8_t bQue = 3, bPassHu = 0;
  int nPassHuFan = 0;

  void Put(CMjPlayer& p) const {
    std::memcpy(p.meld, meld, sizeof meld);
    p.nMeldCount = nMelds;
    p.bQue = bQue, p.bPassHu = bPassHu, p.nPassHuFan = nPassHuFan;
    p.nRoots = -1;
    std::memset(p.bFan, 9, sizeof p.bFan);
  }
};

// Both checks on the same hand and seat; every output must match.
void ExpectSameWin(CHu& hu, const Seat& seat, const std::vector<tagMj>& h) {
  static CMjPlayer a, b;
  seat.Put(a), seat.Put(b);
  int fanA = -1, fanB = -1;
  uint8_t flagsA[8] = {9, 9, 9, 9, 9, 9, 9, 9}, flagsB[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  int n = static_cast<int>(h.size());
  bool winA = hu.CanHu(a, h.data(), n, &fanA, flagsA);
  bool winB = ReferenceCanHu(hu, b, h.data(), n, &fanB, flagsB);
  ASSERT_EQ(winA, winB) << Text(h);
  ASSERT_EQ(fanA, fanB) << Text(h);
  ASSERT_EQ(0, std::memcmp(flagsA, flagsB, 8)) << Text(h);
  ASSERT_EQ(a.nRoots, b.nRoots) << Text(h);
  ASSERT_EQ(0, std::memcmp(a.bFan, b.bFan, 8)) << Text(h);
}

// The waits, in the order the tree walk finds them.
void ExpectSameWaits(CHu& hu, const std::vector<tagMj>& h) {
  int n = static_cast<int>(h.size());
  tagMj fast[MJ_TING_MAX], slow[MJ_TING_MAX];
  int nFast = -1, nSlow = 0;
  bool ready = hu.GetTingPai(h.data(), n, fast, &nFast);
  CHu::FindTingPai(h.data(), n, CHu::TingTaken{}, slow, &nSlow);
  ASSERT_EQ(ready, nSlow >= 1) << Text(h);
  ASSERT_EQ(nFast, nSlow) << Text(h);
  ASSERT_EQ(0, std::memcmp(fast, slow, sizeof(tagMj) * nSlow)) << Text(h);
}

}  // namespace

// Every hand of 1 to 14 tiles of one suit, at most four of a kind: the splits, fans and waits
// agree with the recursion, with the fan switches both ways.
TEST(HuTable, EveryHandOfOneSuitAgreesWithTheRecursion) {
  CHu hu;
  hu.SetRefuseQue(false);
  Seat player;
  int hands = 0, wins = 0, ready = 0;
  int c[9] = {};
  for (;;) {
    int n = 0;
    for (int x : c) n += x;
    if (n >= 1 && n <= 14) {
      std::vector<tagMj> h;
      for (int r = 0; r < 9; r++)
        for (int k = 0; k < c[r]; k++) h.push_back(tagMj{static_cast<int8_t>(r + 1), static_cast<int8_t>(hands % 3)});
      CHu::Set19(hands & 1), CHu::Set258((hands >> 1) & 1);
      ExpectSameWin(hu, player, h);
      ExpectSameWaits(hu, h);
      if (HasFatalFailure()) return;
      wins += CHu::IsHuSplit(h.data(), n, false);
      tagMj ting[MJ_TING_MAX];
      int count = 0;
      ready += hu.GetTingPai(h.data(), n, ting, &count);
      hands++;
    }
    int r = 0;  // the next count vector, each count 0 to 4
    while (r < 9 && c[r] == 4) c[r++] = 0;
    if (r == 9) break;
    c[r]++;
  }
  CHu::Set19(1), CHu::Set258(1);
  EXPECT_EQ(hands, 405349);  // every count vector of 1 to 14 tiles
  EXPECT_GT(wins, 10000);
  EXPECT_GT(ready, 10000);
}

// A million random hands over one to three suits, with melds, the void suit, the passed-win lock
// and the fan switches drawn at random; one in fifty holds a kind five or six times, which no
// table answers.
TEST(HuTable, RandomHandsWithMeldsAgreeWithTheRecursion) {
  pf::srand(7);
  CHu hu;
  for (int round = 0; round < 1000000; round++) {
    Seat player;
    int nMelds = pf::rand() % 5;
    int kinds[27] = {};
    for (int i = 0; i < nMelds; i++) {
      int k = pf::rand() % 27;
      int size = pf::rand() % 2 ? 3 : 4;
      if (kinds[k]) continue;
      kinds[k] = size;
      player.meld[player.nMelds].mj = tagMj{static_cast<int8_t>(k % 9 + 1), static_cast<int8_t>(k / 9)};
      player.meld[player.nMelds++].nCount = size;
    }
    int n = 14 - 3 * player.nMelds - (pf::rand() % 4 == 0 ? 1 : 0);
    int suits = pf::rand() % 3 + 1, first = pf::rand() % 3;
    int cap = round % 50 == 0 ? 6 : 4;
    std::vector<tagMj> h;
    // Many hands are built from sets and a pair, so that wins and waits are common.
    while (static_cast<int>(h.size()) < n) {
      int suit = (first + pf::rand() % suits) % 3, rank = pf::rand() % 9 + 1, shape = pf::rand() % 4;
      int want = shape == 0 ? 1 : shape == 1 ? 2 : 3;
      for (int j = 0; j < want && static_cast<int>(h.size()) < n; j++) {
        int r = shape == 3 ? rank + j : rank;
        if (r > 9 || kinds[suit * 9 + r - 1] >= cap) break;
        kinds[suit * 9 + r - 1]++;
        h.push_back(tagMj{static_cast<int8_t>(r), static_cast<int8_t>(suit)});
      }
    }
    SortMj(h.data(), n);
    hu.SetRefuseQue(pf::rand() % 2);
    player.bQue = static_cast<uint8_t>(pf::rand() % 4);
    player.bPassHu = pf::rand() % 4 == 0;
    player.nPassHuFan = pf::rand() % 6;
    CHu::Set19(pf::rand() % 2), CHu::Set258(pf::rand() % 2);
    ExpectSameWin(hu, player, h);
    if (n % 3 == 1) ExpectSameWaits(hu, h);
    if (HasFatalFailure()) return;
  }
  CHu::Set19(1), CHu::Set258(1);
}
