/*
 * Tests for the player record and its timer: what Reset clears between hands and what it keeps,
 * how sorting and suit counts treat marked tiles and melds, the void-suit and plan choice, the fan
 * text, kong candidates, hand queries, deleting tiles, and out-of-range counts. Hands and melds
 * are built from short text through the support helpers and are compared as text. Tests that
 * expect a logged error run inside a temporary program folder, so ErrLog.txt can be read back
 * exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/MjPlayer.h"
#include "support/HandText.h"
#include "support/TempDir.h"

namespace {

// Only the first nMjCount tiles are rendered, so tiles left past the count never show in a
// comparison.
std::string HandText(const CMjPlayer& p) { return Text(p.mjHand, p.nMjCount); }

}  // namespace

// Everything set before Reset falls into two groups: per-hand state, which returns to the
// constructor's values, and what lasts across hands (coins, name, bQue, plan, item shown,
// character), which Reset leaves as it was.
TEST(MjPlayer, ConstructionAndResetKeepWhatLivesAcrossHands) {
  CMjPlayer p;
  EXPECT_EQ(p.bSex, 1);
  EXPECT_EQ(p.bVoice, 1);
  EXPECT_EQ(p.nCoins, 0);
  EXPECT_EQ(p.bAiPlan, 1);
  EXPECT_EQ(p.nCharacter, 0u);
  EXPECT_EQ(p.bAiQue, MJ_NO_SUIT);
  EXPECT_EQ(p.nSelect, -1);
  EXPECT_EQ(p.nPaySeat, -1);
  EXPECT_EQ(p.bReadyAtEnd, 1);
  EXPECT_TRUE(p.strFan.empty());
  EXPECT_EQ(p.pFaceTimer->GetInterval(), 50u);
  EXPECT_EQ(p.pWaitTimer->GetInterval(), 10000u);
  EXPECT_EQ(p.pActionTimer->GetInterval(), 1000u);
  EXPECT_FALSE(p.pFaceTimer->IsEnabled() || p.pWaitTimer->IsEnabled() || p.pActionTimer->IsEnabled());
  for (uint8_t b : p.bCanSelect) EXPECT_EQ(b, 1);
  static_assert(sizeof(p.szName) == 21, "20 bytes of name and its zero");
  static_assert(sizeof(tagMeld) == 8, "a tile, then a 32-bit count");

  p.nCoins = 10000;
  std::strcpy(p.szName, "柯岚");
  p.bQue = 2;
  p.bAiPlan = 0;
  p.bPlanSuit = 1;
  p.nItemShow = 1;
  p.nCharacter = 7;
  SetHand(p, "123w");
  SetMelds(p, "5t:3");
  // All six per-hand flags are set to 1 so that the zero sum after Reset proves each one was
  // cleared.
  p.bHu = p.bGot = p.bPassHu = p.bTing = p.bGangChoosing = p.bHideNext = 1;
  p.bAiQue = 0;
  p.bCanSelect[3] = 0;
  p.nGangNum = 2;
  p.Reset();
  EXPECT_EQ(p.nMjCount, 0);
  EXPECT_EQ(p.nMeldCount, 0);
  EXPECT_EQ(p.meld[0].nCount, 0);
  EXPECT_EQ(p.bHu + p.bGot + p.bPassHu + p.bTing + p.bGangChoosing + p.bHideNext, 0);
  EXPECT_EQ(p.bAiQue, MJ_NO_SUIT);
  EXPECT_EQ(p.bCanSelect[3], 1);
  EXPECT_EQ(p.nGangNum, 0);
  EXPECT_EQ(p.nCoins, 10000);
  EXPECT_STREQ(p.szName, "柯岚");
  EXPECT_EQ(p.bQue, 2);
  EXPECT_EQ(p.bAiPlan, 0);
  EXPECT_EQ(p.bPlanSuit, 1);
  EXPECT_EQ(p.nItemShow, 1);
  EXPECT_EQ(p.nCharacter, 7u);
}

// The marked 1w at index 2 moves to the front, and its mark moves with it. The unmarked tiles
// follow in the order 5w, 3t, 9b, and wan counts two tiles.
TEST(MjPlayer, SortPutsMarkedPositionsFirstAndRecountsSuits) {
  CMjPlayer p;
  auto h = Tiles("5w 3t 1w 9b");
  for (int i = 0; i < 4; i++) p.mjHand[i] = h[i];
  p.nMjCount = 4;
  p.bMarked[2] = 1;
  p.SortMj();
  EXPECT_EQ(HandText(p), "1w5w3t9b");
  EXPECT_EQ(p.bMarked[0], 1);
  EXPECT_EQ(p.bMarked[2], 0);
  EXPECT_EQ(p.nSuitCount[0], 2);

  auto m = Tiles("5w 3t 1w");
  // Marks sit on 3t and 1w. Those two are ordered among themselves (1w, 3t) and come before the
  // unmarked 5w.
  for (int i = 0; i < 3; i++) p.mjHand[i] = m[i], p.bMarked[i] = i > 0;
  p.nMjCount = 3;
  p.SortMj();
  EXPECT_EQ(HandText(p), "1w3t5w");  // two marked tiles move together, ahead of the rest
  EXPECT_EQ(p.bMarked[0] + p.bMarked[1], 2);

  // The hand is 3t plus the melds 7t and 8t. Suit counts take one per meld, so 1+1+1=3.
  // CountSuitMj takes three per meld, even for the four-tile 8t, so 1+3+3=7.
  SetMelds(p, "7t:3 8t:4");
  p.CountSuits();
  EXPECT_EQ(p.nSuitCount[1], 3);  // one per meld
  EXPECT_EQ(p.CountSuitMj(1), 7);  // three per meld
}

TEST(MjPlayer, ChooseQuePlans) {
  struct {
    const char* hand;
    const char* melds;
    int oneSuit, planSuit, que, qidui;  // planSuit -1 when no one-suit plan
  } cases[] = {
      {"12345678w 123t 45b", "", 1, 0, 2, 0},       // eight wan: one suit, claims wan, void tong
      {"12345w 1234t 1234b", "", 0, -1, 1, 0},      // the lower suit wins the tie at four
      {"1122w 334456t 789b", "", 0, -1, 2, 1},      // four pairs outside the void suit
      {"11155 9w 11119t 23b", "", 0, -1, 2, 1},     // 111 is one pair, 1111 two
      {"1155789w 1113t 23b", "", 0, -1, 2, 0},      // three pairs
      {"115599w 13579t 22b", "", 0, -1, 2, 0},      // the void suit's pair does not count
      {"12345w 123t 45b", "9w:3", 1, 0, 2, 0},      // a meld counts three towards the plan
      {"11223344w 5566t 7b", "", 1, 0, 2, 0},       // seven pairs gives way to one suit
  };
  // Each case uses a fresh player, so plan flags from an earlier case cannot carry over.
  for (auto& c : cases) {
    SCOPED_TRACE(c.hand);
    CMjPlayer p;
    SetHand(p, c.hand);
    SetMelds(p, c.melds);
    p.ChooseQue();
    EXPECT_EQ(p.bPlanOneSuit, c.oneSuit);
    EXPECT_EQ(p.bClaimSuitOnly, c.oneSuit);
    if (c.oneSuit) {
      EXPECT_EQ(p.bPlanSuit, c.planSuit);
      EXPECT_EQ(p.bClaimSuit, c.planSuit);
    }
    EXPECT_EQ(p.bQueChosen, 1);
    EXPECT_EQ(p.bAiQue, c.que);
    EXPECT_EQ(p.bPlanQiDui, c.qidui);
  }
}

// Counting three for the meld, wan has 5, tiao 5 and tong 4+3=7. No suit is chosen to go void, and
// one line is logged.
TEST(MjPlayer, ChooseQueWithNoShortSuitLogsAndChoosesNothing) {
  TempProgramDir dir;
  CMjPlayer p;
  SetHand(p, "12345w 12345t 1234b");
  SetMelds(p, "9b:3");
  p.ChooseQue();
  EXPECT_EQ(p.bQueChosen, 0);
  EXPECT_EQ(p.bAiQue, MJ_NO_SUIT);
  EXPECT_EQ(dir.read("ErrLog.txt"), "错误：没有找到要打缺的花色.\r\n");
}

// Flags index bFan. Each named flag adds its name and a space, and no named flag gives 平胡 with no
// space. Flags 6 and 7 name nothing. Flag 1 turns flag 0's 暗七对 into 龙七对, and while flag 0 is set
// flag 3's 大对子 is not shown.
TEST(MjPlayer, FanText) {
  struct {
    std::initializer_list<int> flags;
    const char* text;
  } cases[] = {
      {{}, "平胡"},
      {{0, 4}, "暗七对 将对 "},
      {{0, 1, 2, 3, 4, 5}, "龙七对 清一色 将对 带一九 "},
      {{3}, "大对子 "},
      {{2, 5}, "清一色 带一九 "},
      {{6, 7}, "平胡"},
  };
  for (auto& c : cases) {
    CMjPlayer p;
    for (int f : c.flags) p.bFan[f] = 1;
    p.MakeFanText();
    EXPECT_EQ(p.strFan, c.text);
  }
}

TEST(MjPlayer, KongCandidates) {
  struct {
    const char* hand;
    const char* melds;
    const char* got;  // "" for none held
    const char* list;
  } cases[] = {
      {"5555w 777t 3b", "3b:3 9w:3", "7t", "7t5w3b"},  // the drawn tile first
      {"5555w 777t 3b", "3b:3 9w:3", "9w", "5w9w3b"},
      {"5555w 777t 3b", "3b:3 9w:3", "", "5w3b"},      // a stale drawn tile is not looked at
      {"1111 2222 3333 56w", "5w:3 6w:3", "", "1w2w3w5w"},  // never more than the list holds
      {"123w", "", "1w", ""},
  };
  for (auto& c : cases) {
    CMjPlayer p;
    SetHand(p, c.hand);
    SetMelds(p, c.melds);
    // With no drawn tile, mjGot still holds 9w but bGot is 0. The third case then proves that this
    // stale 9w is not matched against the 9w pung.
    p.mjGot = *c.got ? Tile(c.got) : Tile("9w");
    p.bGot = *c.got != 0;
    // In the fourth case the list stops at four entries, although 6w would also qualify.
    int n = p.GetGangList();
    EXPECT_EQ(n, p.nGangListCount);
    EXPECT_EQ(Text(p.mjGangList, n), c.list) << c.hand << " + " << c.got;
  }
}

TEST(MjPlayer, HandQueries) {
  CMjPlayer p;
  SetHand(p, "7w 22t 555t 9999b");
  SetMelds(p, "3w:3 6t:4 8b:3");
  EXPECT_TRUE(p.CanPeng(Tile("2t")));
  EXPECT_FALSE(p.CanPeng(Tile("7w")));
  EXPECT_TRUE(p.CanGang(Tile("5t")));
  // CanGang on a discard needs exactly three in hand, so the four 9b do not count.
  EXPECT_FALSE(p.CanGang(Tile("9b")));  // exactly three
  EXPECT_TRUE(p.CanMingGang(Tile("5t")));
  EXPECT_EQ(p.CountMj(Tile("9b")), 4);
  EXPECT_TRUE(p.HasMj(Tile("7w")));
  EXPECT_FALSE(p.HasMj(Tile("3w")));
  EXPECT_TRUE(p.IsPengMj(Tile("3w")));
  EXPECT_FALSE(p.IsPengMj(Tile("6t")));  // a kong is not a pung
  p.mjGot = Tile("5t");
  // mjGot is added to the count only while bGot is set: 3 becomes 4.
  EXPECT_EQ(p.CountMjWithGot(Tile("5t")), 3);
  p.bGot = 1;
  EXPECT_EQ(p.CountMjWithGot(Tile("5t")), 4);

  tagMj t{};
  EXPECT_TRUE(p.FindAnGang(&t));
  EXPECT_EQ(t, Tile("9b"));
  EXPECT_FALSE(p.FindJiaGang(&t));
  SetHand(p, "8b 3w 7w");
  EXPECT_TRUE(p.FindJiaGang(&t));
  EXPECT_EQ(t, Tile("3w"));  // in meld order
  EXPECT_FALSE(p.FindAnGang(&t));

  // hand 3w 7w 8b with melds 3w, 6t, 8b: wan 2 + 3, tiao 0 + 3, tong 1 + 3
  EXPECT_EQ(p.CountSuitMj(0), 5);
  EXPECT_EQ(p.FindLongSuit(4), 0);
  EXPECT_EQ(p.FindLongSuit(5), 0);
  EXPECT_EQ(p.FindLongSuit(6), 10);
  int suit = -1;
  EXPECT_EQ(p.GetMostSuit(&suit), 5);
  EXPECT_EQ(suit, 0);
  // With melds counted, wan has 1+3=4, tiao 3 and tong 1+3=4. The tie between wan and tong goes to
  // tong.
  SetHand(p, "3w 8b");
  EXPECT_EQ(p.GetMostSuit(&suit), 4);
  EXPECT_EQ(suit, 2);  // ties go to the later suit
}

TEST(MjPlayer, DeletingTiles) {
  TempProgramDir dir;
  CMjPlayer p;
  SetHand(p, "1w 22w 3t");
  p.bMarked[3] = 1;
  // One 2w goes and the later tiles shift left. The mark on 3t moves from index 3 to 2.
  p.DeleteMj(Tile("2w"));
  EXPECT_EQ(HandText(p), "1w2w3t");
  EXPECT_EQ(p.bMarked[2], 1);  // the marks move with their tiles
  p.DeleteMj(Tile("9b"));
  EXPECT_EQ(HandText(p), "1w2w3t");
  EXPECT_EQ(dir.read("ErrLog.txt"), "DeleteMj can't find mj to delete.\r\n");

  // Only one 1w is held, so the second removal logs a second line.
  p.DeleteMjN(Tile("1w"), 2);
  EXPECT_EQ(HandText(p), "2w3t");
  EXPECT_EQ(dir.read("ErrLog.txt"), "DeleteMj can't find mj to delete.\r\n"
                                    "DeleteMj can't find mj to delete.\r\n");

  p.mjPlay = Tile("7b");
  p.RemoveChosenMj();  // silently nothing
  EXPECT_EQ(p.nMjCount, 2);
  p.mjPlay = Tile("3t");
  p.PlayChosenMj();
  EXPECT_EQ(HandText(p), "2w");
  EXPECT_EQ(p.bPlayed, 1);
  // Each log line is 35 bytes, so 70 means RemoveChosenMj and PlayChosenMj added nothing to the
  // log.
  EXPECT_EQ(dir.read("ErrLog.txt").size(), 70u);
}

TEST(MjPlayer, CountsOutsideTheArraysStayInside) {
  TempProgramDir dir;
  // -5, 15 and 1000 each lie outside the hand and meld arrays. After every method runs, the counts
  // the test reads must be back within their maxima.
  for (int count : {-5, 15, 1000}) {
    CMjPlayer p;
    SetHand(p, "1111 2222 3333 55w");
    p.nMjCount = count;
    p.nMeldCount = count;
    p.SortMj();
    p.ChooseQue();
    p.GetGangList();
    tagMj t;
    p.FindAnGang(&t);
    p.FindJiaGang(&t);
    p.DeleteMj(Tile("5w"));
    p.CountMjWithGot(Tile("1w"));
    EXPECT_LE(p.nGangListCount, MJ_GANGLIST_MAX);
    EXPECT_LE(p.nMjCount, MJ_HAND_MAX);
  }
}

TEST(MjTimer, ARecordOfIntervalIdAndFlag) {
  // A new timer has an interval of 1000, an ID of 0 and is disabled. The setters only store their
  // values and do not start anything.
  CMjTimer t;
  EXPECT_EQ(t.GetInterval(), 1000u);
  EXPECT_EQ(t.GetID(), 0u);
  EXPECT_FALSE(t.IsEnabled());
  t.SetID(14);
  t.SetInterval(600);
  t.Enable(true);
  EXPECT_TRUE(t.IsEnabled());
  EXPECT_EQ(t.GetID(), 14u);
  EXPECT_EQ(t.GetInterval(), 600u);
  t.Enable(false);
  EXPECT_FALSE(t.IsEnabled());
}
