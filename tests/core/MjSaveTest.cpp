// Saving and loading through the game object: round trips, the moments a save is allowed, damaged
// files, and a loaded hand played to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/SaveFile.h"
#include "support/HandGame.h"

namespace {

using mjtest::HandGame;
using mjtest::PolicyRandom;

const char* const kSlot = "P:\\Save\\1.cmj";
const char* const kIncompatible = "该存档文件版本不兼容或者已经被损坏，请重新开始游戏。";

// Seat 0 answers the void-suit choice and every claim (taking a win it cannot pass), but
// discards only `discards` times; stops when seat 0 may discard again or the hand is over.
bool PlayToHumanDiscard(HandGame& g, PolicyRandom& rnd, int discards) {
  CMj& mj = g.mj();
  int done = 0;
  return g.Run([&] {
    for (;;) {
      if (mj.nHandState != 1) return true;
      if (mj.bQuePhase) {
        mj.OnQueButton(static_cast<int>(rnd.next(3)));
      } else if (mj.pBtnGuo->bVisible) {
        if (mj.pBtnGuo->bEnabled) {
          g.PressPass();
        } else if (mj.player[0].bGangChoosing) {
          return false;
        } else {
          g.PressHu();
        }
      } else if (mj.CanHumanDiscard()) {
        if (done >= discards) return true;
        done++;
        mjtest::PlaySeat0(mj, rnd);
      } else {
        return false;
      }
      g.Verify();
    }
  });
}

// A game whose hand runs, stopped at seat 0's discard after some turns.
void StartAtHumanDiscard(HandGame& g, uint64_t seed, int discards) {
  CMj& mj = g.mj();
  mj.bDrawFrames = 0;
  mj.bAnimate = 0;  // the flights are not what these tests look at
  PolicyRandom rnd(seed);
  for (int tries = 0; tries < 20; ++tries) {
    mj.NewGame();
    g.invariants.NewHand();
    ASSERT_TRUE(PlayToHumanDiscard(g, rnd, discards));
    if (mj.CanHumanDiscard()) return;
  }
  FAIL() << "no hand reached seat 0's discard";
}

// Plays the running hand to its end with the invariants checked after every message.
void PlayToEnd(HandGame& g, uint64_t seed) {
  PolicyRandom rnd(seed);
  EXPECT_EQ(mjtest::PlayHand(g, rnd), "");
}

// Everything a save holds, as the game would write it now (slot 5 keeps it).
std::string Snapshot(HandGame& g) {
  uint8_t shown = bShowMessage;
  EXPECT_TRUE(g.mj().SaveGameFile("P:\\Save\\5.cmj")) << pShowMessageForm->strText << g.dir.read("ErrLog.txt");
  bShowMessage = shown;
  return g.dir.read("Save/5.cmj");
}

TEST(MjSave, RunningHandLoadsIntoAFreshGameAndPlaysToTheEnd) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    std::string saved;
    {
      HandGame g;
      StartAtHumanDiscard(g, seed, static_cast<int>(seed) * 2);
      ASSERT_TRUE(g.mj().SaveGameFile(kSlot));
      saved = g.dir.read("Save/1.cmj");
      ASSERT_EQ(saved.size(), SAVE_FILE_SIZE);
      EXPECT_EQ(g.firstError, "");
    }
    HandGame g;
    CMj& mj = g.mj();
    mj.bDrawFrames = 0;
    g.dir.write("Save/1.cmj", saved);
    ASSERT_TRUE(mj.LoadGame(kSlot));
    EXPECT_EQ(bShowMessage, 0);
    EXPECT_TRUE(mj.CanHumanDiscard());
    EXPECT_EQ(mj.nCurPlayer, 0);
    // Saving again gives the same bytes.
    EXPECT_EQ(Snapshot(g), saved) << "seed " << seed;
    // The loaded hand goes on under the invariants of a whole hand.
    g.invariants.NewHand();
    g.invariants.Check(mj);  // takes the wins made before the save as known
    PlayToEnd(g, seed + 100);
    EXPECT_EQ(mj.nHandState, 2);
  }
}

int32_t I32At(const std::string& f, size_t offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(f[offset + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

TEST(MjSave, TheFileHoldsTheTableWhereTheLayoutSays) {
  HandGame g;
  CMj& mj = g.mj();
  StartAtHumanDiscard(g, 81, 4);
  mj.nDealer = 2;
  mj.nHandDealer = 1;
  mj.bRain = 0;
  CHu::Set258(0);
  g.seat(3).nCoins = 12345;
  g.seat(3).nHandResult = -300;
  g.seat(3).nCharacter = 17;
  g.seat(3).bQue = 2;
  ASSERT_TRUE(mj.SaveGameFile(kSlot));
  CHu::Set258(1);
  const std::string f = g.dir.read("Save/1.cmj");
  ASSERT_EQ(f.size(), SAVE_FILE_SIZE);
  EXPECT_EQ(f.substr(0, 10), std::string("zaru1.2\0\0\0", 10));
  EXPECT_EQ(f[10], 1);  // a hand runs
  EXPECT_EQ(f[11], mj.bDingQue);
  const size_t seat0 = 15, seat3 = 15 + 3 * 239;
  const CMjPlayer& me = g.seat(0);
  EXPECT_EQ(I32At(f, seat0 + 20), me.nMjCount);
  ASSERT_EQ(f[seat0 + 96], 1);  // the drawn tile, also as the copy past the hand
  EXPECT_EQ(f[seat0 + 97], me.mjGot.rank);
  EXPECT_EQ(f[seat0 + 98], me.mjGot.suit);
  EXPECT_EQ(f[seat0 + 24 + 2 * me.nMjCount], me.mjGot.rank);
  EXPECT_EQ(I32At(f, seat0 + 126), me.nOutCount);
  EXPECT_EQ(I32At(f, seat3 + 110), -300);
  EXPECT_EQ(I32At(f, seat3 + 114), 12345);
  EXPECT_EQ(I32At(f, seat3 + 234), 17);
  EXPECT_EQ(f[seat3 + 238], 2);
  EXPECT_EQ(I32At(f, 971), 2);
  EXPECT_EQ(I32At(f, 975), 1);
  EXPECT_EQ(I32At(f, 979), mj.nWallStart);
  EXPECT_EQ(I32At(f, 983), mj.nDrawIndex);
  EXPECT_EQ(f.substr(987, 108), std::string(reinterpret_cast<const char*>(mj.bWall), 108));
  EXPECT_EQ(I32At(f, 1095 + 4 * 12), static_cast<int32_t>(mj.nSeen[1][2]));
  EXPECT_EQ(std::string(f.substr(1615, 4)), std::string("\1\0\1\0", 4));  // Brood, Rain, 19, 258
}

// A human who holds no drawn tile (as after a pung) discards without a draw.
TEST(MjSave, ASaveWithoutADrawnTileResumesWithoutADraw) {
  std::string saved;
  {
    HandGame g;
    StartAtHumanDiscard(g, 91, 3);
    CMjPlayer& me = g.seat(0);
    me.mjHand[me.nMjCount++] = me.mjGot;
    me.bGot = 0;
    me.SortMj();
    ASSERT_TRUE(g.mj().SaveGameFile(kSlot));
    saved = g.dir.read("Save/1.cmj");
  }
  HandGame g;
  CMj& mj = g.mj();
  mj.bDrawFrames = 0;
  mj.bAnimate = 0;
  g.dir.write("Save/1.cmj", saved);
  ASSERT_TRUE(mj.LoadGame(kSlot));
  const int32_t drawn = mj.nDrawIndex;
  EXPECT_EQ(mj.bNoDraw, 1);
  // Held as the turn holds a hand after a pung: 13 tiles and the last as the drawn one.
  EXPECT_EQ(g.seat(0).bGot, 1);
  EXPECT_EQ(g.seat(0).nMjCount, I32At(saved, 15 + 20) - 1);
  EXPECT_TRUE(mj.CanHumanDiscard());
  EXPECT_EQ(mj.nDrawIndex, I32At(saved, 983));
  g.invariants.NewHand();
  g.invariants.Check(mj);
  g.seat(0).nSelect = 0;
  g.seat(0).bCanSelect[0] = 1;
  mj.HumanDiscard();
  EXPECT_EQ(g.seat(0).nOutCount + (g.seat(0).bPlayed ? 1 : 0), I32At(saved, 15 + 126) + 1);
  EXPECT_GE(mj.nDrawIndex, drawn);
  PlayToEnd(g, 92);
}

// A winner whose hand does not win is logged and the game goes on.
TEST(MjSave, AWinnerThatDoesNotWinIsLogged) {
  HandGame g;
  CMj& mj = g.mj();
  StartAtHumanDiscard(g, 95, 1);
  ASSERT_TRUE(mj.SaveGameFile(kSlot));
  std::string f = g.dir.read("Save/1.cmj");
  const size_t seat1 = 15 + 239;
  // Seat 1 "won" on a tile that does not complete its hand.
  f[seat1 + 99] = 1;
  f[seat1 + 100] = 9;
  f[seat1 + 101] = 0;
  g.dir.write("Save/1.cmj", f);
  std::filesystem::remove(g.dir.path() / "ErrLog.txt");
  ASSERT_TRUE(mj.LoadGame(kSlot));
  EXPECT_EQ(g.seat(1).bHu, 1);
  EXPECT_TRUE(mj.CanHumanDiscard());
  int fan = 0;
  ASSERT_FALSE(mj.CanWinWith(1, tagMj{9, 0}, &fan));
  EXPECT_NE(g.dir.read("ErrLog.txt").find("Save Error,not hu.\r\n"), std::string::npos);
}

TEST(MjSave, WallStacksAreRebuiltFromTheDrawIndex) {
  std::string saved;
  std::vector<uint8_t> stacks;
  {
    HandGame g;
    StartAtHumanDiscard(g, 7, 5);
    ASSERT_TRUE(g.mj().SaveGameFile(kSlot));
    saved = g.dir.read("Save/1.cmj");
    stacks.assign(g.mj().bStack, g.mj().bStack + 54);
  }
  HandGame g;
  g.dir.write("Save/1.cmj", saved);
  ASSERT_TRUE(g.mj().LoadGame(kSlot));
  EXPECT_EQ(std::vector<uint8_t>(g.mj().bStack, g.mj().bStack + 54), stacks);
}

TEST(MjSave, SaveBetweenHandsLoadsIntoANewHand) {
  std::string saved;
  int32_t coins[4];
  {
    HandGame g;
    StartAtHumanDiscard(g, 11, 0);
    std::strcpy(g.seat(1).szName, "东方不败");
    PlayToEnd(g, 11);
    ASSERT_EQ(g.mj().nHandState, 2);
    ASSERT_TRUE(g.mj().SaveGameFile(kSlot));
    saved = g.dir.read("Save/1.cmj");
    for (int s = 0; s < 4; ++s) coins[s] = g.seat(s).nCoins;
  }
  HandGame g;
  CMj& mj = g.mj();
  mj.bDrawFrames = 0;
  mj.bAnimate = 0;
  g.dir.write("Save/1.cmj", saved);
  ASSERT_TRUE(mj.LoadGame(kSlot));
  EXPECT_EQ(mj.nHandState, 1);
  EXPECT_STREQ(g.seat(1).szName, "东方不败");
  for (int s = 0; s < 4; ++s) EXPECT_EQ(g.seat(s).nCoins, coins[s]);
  // The dice and the deal run; the new hand reaches the human.
  g.invariants.NewHand();
  ASSERT_TRUE(g.Run([&] { return mj.nCurPlayer >= 0; }, 10000));
  EXPECT_EQ(g.firstError, "");
  for (int s = 0; s < 4; ++s) EXPECT_EQ(g.seat(s).nCoins, coins[s]);
}

// The end of a hand adds every hand to the seen counts, so a tile won on a discard counts twice:
// between hands a count may pass 4. The file holds the table as the game does, and loads.
TEST(MjSave, SaveBetweenHandsAfterAWinOnADiscardKeepsTheSeenCountsAndLoads) {
  std::string saved;
  {
    HandGame g;
    CMj& mj = g.mj();
    mjtest::DealPlan plan;
    plan.dealer = 0;
    plan.hands[0] = "5w 99w 99t 77b 88b 11b 22b";
    plan.dealerDraw = "3b";
    plan.hands[1] = "123w 789w 55w 11t 234t";  // wins on 5w
    plan.hands[2] = "5w 2t 2t 4t 4t 3b 4b 4b 5b 6b 8b 8b 9b";
    plan.hands[3] = "3t 3t 6t 7t 8t 5t 7t 8t 4b 5b 6b 9b 9b";
    HandGame::Rules rules;
    rules.dingQue = 0;
    rules.brood = 0;  // the first win ends the hand
    g.Deal(plan, rules);
    ASSERT_TRUE(g.RunToHuman());
    g.Discard("5w");
    ASSERT_TRUE(g.Run([&] { return mj.nHandState == 2; }));
    ASSERT_TRUE(g.seat(1).bHu);
    // The discard, then all four copies in the hands at the end.
    ASSERT_EQ(mj.nSeen[0][5], 5u);
    ASSERT_TRUE(mj.SaveGameFile(kSlot)) << pShowMessageForm->strText << g.dir.read("ErrLog.txt");
    saved = g.dir.read("Save/1.cmj");
    ASSERT_EQ(saved.size(), SAVE_FILE_SIZE);
    for (int suit = 0; suit < 3; ++suit)
      for (int rank = 0; rank < 10; ++rank)
        EXPECT_EQ(I32At(saved, 1095 + 4 * (10 * suit + rank)), static_cast<int32_t>(mj.nSeen[suit][rank]))
            << suit << "/" << rank;
  }
  HandGame g;
  g.mj().bDrawFrames = 0;
  g.dir.write("Save/1.cmj", saved);
  bShowMessage = 0;
  ASSERT_TRUE(g.mj().LoadGame(kSlot));
  EXPECT_EQ(bShowMessage, 0);
  EXPECT_EQ(g.mj().nHandState, 1);  // a new hand was dealt
}

TEST(MjSave, RefusedWhileAComputerSeatPlaysOrTheVoidSuitIsChosen) {
  HandGame g;
  CMj& mj = g.mj();
  mj.bDrawFrames = 0;
  mj.NewGame();
  ASSERT_TRUE(g.Run([&] { return mj.bQuePhase != 0; }, 10000));
  bShowMessage = 0;
  EXPECT_FALSE(mj.SaveGameFile(kSlot));
  EXPECT_EQ(bShowMessage, 1);
  // The void-suit phase: the first check (the human's discard) may speak first when the dealer
  // is a computer seat; with the human to play it is the void-suit message.
  mj.nCurPlayer = 0;
  mj.bHumanCanPlay = 1;
  EXPECT_FALSE(mj.SaveGameFile(kSlot));
  EXPECT_EQ(pShowMessageForm->strText, "请选择好定张之后再进行保存游戏进度。");
  mj.OnQueButton(0);
  mj.bHumanCanPlay = 0;
  mj.nCurPlayer = 2;
  bShowMessage = 0;
  EXPECT_FALSE(mj.SaveGameFile(kSlot));
  EXPECT_EQ(pShowMessageForm->strText, "在轮到你选择出牌时候才可以存储进度");
  EXPECT_FALSE(g.dir.read("Save/1.cmj").size());
}

TEST(MjSave, AFailedSaveKeepsTheOldFileAndStaysOnTheTable) {
  HandGame g;
  CMj& mj = g.mj();
  StartAtHumanDiscard(g, 21, 1);
  g.dir.write("Save/1.cmj", "old save");
  nCurrentScene = SCENE_TABLE;
  // A seat whose data the file cannot hold: the save is refused before anything is written.
  mj.player[2].nCharacter = 40;
  bShowMessage = 0;
  mj.SaveGame();
  EXPECT_EQ(bShowMessage, 1);
  EXPECT_EQ(pShowMessageForm->strText, "存储进度失败，原来的进度没有改变。");
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(g.dir.read("Save/1.cmj"), "old save");
  mj.player[2].nCharacter = 3;
  // A folder Save that cannot be made.
  std::filesystem::remove_all(g.dir.path() / "Save");
  g.dir.write("Save", "a file in the way");
  bShowMessage = 0;
  EXPECT_FALSE(mj.SaveGameFile(kSlot));
  EXPECT_EQ(bShowMessage, 1);
  EXPECT_EQ(g.dir.read("Save"), "a file in the way");
  // Saved: the slot screen opens.
  std::filesystem::remove(g.dir.path() / "Save");
  bShowMessage = 0;
  pWelComForm->nCurrentSlot = 3;
  mj.SaveGame();
  EXPECT_EQ(bShowMessage, 0);
  EXPECT_EQ(nCurrentScene, SCENE_SLOTS);
  EXPECT_EQ(g.dir.read("Save/3.cmj").size(), SAVE_FILE_SIZE);
  EXPECT_FALSE(g.dir.read("Save/3.cmj").empty());
}

// The save files follow the settings' rules: a slot that is a link is written through it, and a
// read-only one is kept as it is, with the failed save's message.
TEST(MjSave, ALinkedSlotIsWrittenThroughAndAReadOnlyOneIsKept) {
  namespace fs = std::filesystem;
  HandGame g;
  CMj& mj = g.mj();
  StartAtHumanDiscard(g, 21, 1);
  g.dir.write("Saves elsewhere/one.cmj", "old save");
  fs::create_directory(g.dir.path() / "Save");
  fs::create_symlink("../Saves elsewhere/one.cmj", g.dir.path() / "Save/1.cmj");
  bShowMessage = 0;
  ASSERT_TRUE(mj.SaveGameFile(kSlot));
  EXPECT_TRUE(fs::is_symlink(g.dir.path() / "Save/1.cmj"));
  EXPECT_EQ(g.dir.read("Saves elsewhere/one.cmj").size(), SAVE_FILE_SIZE);

  g.dir.write("Save/2.cmj", "old save");
  fs::permissions(g.dir.path() / "Save/2.cmj", fs::perms::owner_read);
  EXPECT_FALSE(mj.SaveGameFile("P:\\Save\\2.cmj"));
  EXPECT_EQ(g.dir.read("ErrLog.txt"), "Save failed: cannot write Save/2.cmj.\r\n");  // as the player finds it
  EXPECT_EQ(bShowMessage, 1);
  EXPECT_EQ(pShowMessageForm->strText, "存储进度失败，原来的进度没有改变。");
  EXPECT_EQ(g.dir.read("Save/2.cmj"), "old save");
  EXPECT_EQ(fs::status(g.dir.path() / "Save/2.cmj").permissions(), fs::perms::owner_read);
}

// Damaged files, each refused with the message while the running game stays as it was.
TEST(MjSave, DamagedFilesAreRefusedAndChangeNothing) {
  HandGame g;
  CMj& mj = g.mj();
  StartAtHumanDiscard(g, 31, 3);
  ASSERT_TRUE(mj.SaveGameFile(kSlot));
  const std::string good = g.dir.read("Save/1.cmj");
  const std::string before = Snapshot(g);

  auto at = [](std::string s, size_t offset, std::vector<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) s[offset + i] = static_cast<char>(bytes[i]);
    return s;
  };
  const size_t seat0 = 15, seat1 = 15 + 239;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"one byte short", good.substr(0, SAVE_FILE_SIZE - 1)},
      {"one byte long", good + '\0'},
      {"twice as long", good + good},
      {"older version", at(good, 0, {'z', 'a', 'r', 'u', '1', '.', '1'})},
      {"version without its zero", at(good, 7, {'x'})},
      {"hand state 3", at(good, 10, {3})},
      {"void-suit phase pending in a running hand", at(good, 12, {1})},
      {"hand count 15", at(good, seat0 + 20, {15, 0, 0, 0})},
      {"hand count negative", at(good, seat0 + 20, {0xff, 0xff, 0xff, 0xff})},
      {"meld count 5", at(good, seat0 + 52, {5, 0, 0, 0})},
      {"hand tile rank 10", at(good, seat0 + 24, {10, 0})},
      {"hand tile suit 3", at(good, seat0 + 24, {1, 3})},
      {"discard count 53", at(good, seat1 + 126, {53, 0, 0, 0})},
      {"paying seat 4", at(good, seat1 + 102, {4, 0, 0, 0})},
      {"character 18", at(good, seat1 + 234, {18, 0, 0, 0})},
      {"void suit 3", at(good, seat1 + 238, {3})},
      {"desk cursor off the desk", at(good, seat1 + 118, {40, 0, 0, 0})},
      {"coins beyond play", at(good, seat1 + 114, {0, 0x94, 0x35, 0x77})},
      {"seat 1 with a drawn tile in a running hand", at(good, seat1 + 96, {1, 5, 1})},
      {"seat 0 has won in a running hand", at(good, seat0 + 99, {1, 5, 1})},
      {"dealer 4", at(good, 971, {4, 0, 0, 0})},
      {"wall start 54", at(good, 979, {54, 0, 0, 0})},
      {"draw index 108 in a running hand", at(good, 983, {108, 0, 0, 0})},
      {"draw index -2", at(good, 983, {0xfe, 0xff, 0xff, 0xff})},
      {"wall index 108", at(good, 987 + 100, {108})},
      {"five seen of a kind", at(good, 1095 + 4, {5, 0, 0, 0})},
      {"seen count at rank 0", at(good, 1095, {1, 0, 0, 0})},
      {"hidden cell outside the desk", at(good, 1215 + 20 * 15 + 2, {1})},
      {"rule byte 2", at(good, 1615, {2})},
      {"desk cell used outside the desk", at(good, 1619 + 20 * 14, {1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.dir.write("Save/1.cmj", c.bytes);
    bShowMessage = 0;
    pShowMessageForm->strText.clear();
    EXPECT_FALSE(mj.LoadGame(kSlot));
    EXPECT_EQ(bShowMessage, 1);
    EXPECT_EQ(pShowMessageForm->strText, kIncompatible);
    bShowMessage = 0;
    EXPECT_TRUE(mj.CanHumanDiscard());
    EXPECT_EQ(Snapshot(g), before);
  }
  // A missing file is no message at all.
  bShowMessage = 0;
  EXPECT_FALSE(mj.LoadGame("P:\\Save\\4.cmj"));
  EXPECT_EQ(bShowMessage, 0);
  EXPECT_EQ(Snapshot(g), before);
}

TEST(MjSave, LoadStartsFromResetSeatsAndEndsTheTileChoice) {
  std::string saved;
  {
    HandGame g;
    StartAtHumanDiscard(g, 41, 2);
    ASSERT_TRUE(g.mj().SaveGameFile(kSlot));
    saved = g.dir.read("Save/1.cmj");
  }
  HandGame g;
  CMj& mj = g.mj();
  StartAtHumanDiscard(g, 42, 1);
  // Per-hand state of the game in memory that the file does not carry.
  for (int s = 0; s < 4; ++s) {
    CMjPlayer& p = g.seat(s);
    p.nGangNum = 2;
    p.nGangMoney[0] = 200;
    p.bGangPaid[0][1] = 1;
    p.bHuaZhu = 1;
    p.bReadyAtEnd = 0;
    p.bZiMo = 1;
    p.bGangShangHua = 1;
    p.bHideNext = 1;
    p.bPassHu = 1;
    p.bGangDraw = 1;
  }
  g.seat(0).bGangChoosing = 1;
  g.seat(0).nItemShow = 0;
  mj.UseExchangeItem();
  ASSERT_EQ(mj.nChoosePhase, 2);
  g.seat(0).bExchangeMark[1] = 1;
  mj.GetTimer(TIMER_CHECK_HU)->Enable(true);
  g.dir.write("Save/1.cmj", saved);
  ASSERT_TRUE(mj.LoadGame(kSlot));
  for (int s = 0; s < 4; ++s) {
    CMjPlayer& p = g.seat(s);
    SCOPED_TRACE(s);
    EXPECT_EQ(p.nGangNum, 0);
    EXPECT_EQ(p.bHuaZhu, 0);
    EXPECT_EQ(p.bReadyAtEnd, 1);
    EXPECT_EQ(p.bZiMo, 0);
    EXPECT_EQ(p.bGangShangHua, 0);
    EXPECT_EQ(p.bHideNext, 0);
    EXPECT_EQ(p.bPassHu, 0);
    EXPECT_EQ(p.bGangDraw, 0);
  }
  EXPECT_EQ(g.seat(0).bGangChoosing, 0);
  EXPECT_EQ(mj.nChoosePhase, 0);
  EXPECT_EQ(mj.buttons->GetButton(BTN_EXCHANGE_OK)->bVisible, 0);
  EXPECT_EQ(g.seat(0).bExchangeMark[1], 0);
  EXPECT_EQ(g.seat(0).nItemShow, 1);
  EXPECT_FALSE(mj.GetTimer(TIMER_CHECK_HU)->IsEnabled());
}

TEST(MjSave, NamesKeepTheirZeroAndCharactersGiveTheSex) {
  HandGame g;
  CMj& mj = g.mj();
  StartAtHumanDiscard(g, 51, 0);
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  mj.SetPlayerName(twenty.c_str());
  ASSERT_STREQ(g.seat(0).szName, twenty.c_str());
  g.seat(1).nCharacter = 3;  // a woman
  g.seat(2).nCharacter = 0;  // a man
  ASSERT_TRUE(mj.SaveGameFile(kSlot));
  std::string saved = g.dir.read("Save/1.cmj");
  EXPECT_EQ(saved.substr(15, 20), twenty);
  std::memset(g.seat(0).szName, 'x', 20);
  ASSERT_TRUE(mj.LoadGame(kSlot));
  EXPECT_STREQ(g.seat(0).szName, twenty.c_str());
  EXPECT_EQ(g.seat(1).bSex, 0);
  EXPECT_EQ(g.seat(2).bSex, 1);
}

TEST(MjSave, ABrokeSeatIsReportedWithTheGameLoaded) {
  std::string saved;
  {
    HandGame g;
    StartAtHumanDiscard(g, 61, 0);
    PlayToEnd(g, 61);
    g.seat(0).nCoins += g.seat(2).nCoins;
    g.seat(2).nCoins = 0;
    ASSERT_TRUE(g.mj().SaveGameFile(kSlot));
    saved = g.dir.read("Save/1.cmj");
  }
  HandGame g;
  g.dir.write("Save/1.cmj", saved);
  bShowMessage = 0;
  EXPECT_FALSE(g.mj().LoadGame(kSlot));
  EXPECT_EQ(bShowMessage, 1);
  EXPECT_EQ(pShowMessageForm->strText, std::string(g.seat(2).szName) + "已经输光，请点击新局重新开始");
  EXPECT_EQ(g.seat(2).nCoins, 0);
}

}  // namespace
