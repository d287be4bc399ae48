#pragma once
#include <cstdint>

#include "core/Tiles.h"

class CMjPlayer;

// The most distinct tiles a hand can wait on.
constexpr int MJ_TING_MAX = 27;

// Fan flags filled by CHu::CanHu, kept in the player record.
enum {
  FAN_QIDUI = 0,       // 暗七对
  FAN_LONGQIDUI = 1,   // 龙七对
  FAN_QINGYISE = 2,    // 清一色
  FAN_DUIDUI = 3,      // 大对子
  FAN_JIANGDUI = 4,    // 将对
  FAN_DAIYAOJIU = 5,   // 带一九
  FAN_FLAG_COUNT = 8
};

// The win check and the ready-hand finder. Every test takes a sorted tile array (SortMj) and its
// count; the player's melds count towards suits and fans. No virtual operations: the computer
// player derives from it and calls the split tests directly.
class CHu {
 public:
  CHu();

  // True when the tiles (at most 14) with the player's melds win. Writes the fan, the eight flags
  // (either may be null), the player's roots and fan flags; honours the void-suit refusal and the
  // passed-win lock.
  bool CanHu(CMjPlayer& player, const tagMj* mj, int n, int* fan, uint8_t* flags);

  // Every tile that completes the hand of n tiles, each once, in the order found. ting must hold
  // MJ_TING_MAX tiles. Seven-pairs waits are not listed.
  bool GetTingPai(const tagMj* mj, int n, tagMj* ting, int* count);

  // Whether some discard out of n tiles (hand and drawn tile) leaves a ready hand; out[0] any,
  // out[1] one with several waits, out[2] one with a single wait.
  bool CheckTing(CMjPlayer& player, const tagMj* mj, int n, uint8_t* out);

  // Marks selectable the hand tiles whose discard leaves a ready hand: mode 0 any wait, 1 at
  // least two, 2 exactly one. Clears every other mark.
  bool MarkTingDiscards(CMjPlayer& player, const tagMj* mj, int n, int mode);

  bool GetRefuseQue() const { return bRefuseQue; }
  void SetRefuseQue(bool on) { bRefuseQue = on; }

  static uint8_t Get19() { return b19; }
  static uint8_t Get258() { return b258; }
  static void Set19(uint8_t on) { b19 = on; }
  static void Set258(uint8_t on) { b258 = on; }

  // The split tests, on the front of a sorted array. A group of four counts as one set.
  static bool IsHuSplit(const tagMj* mj, int n, bool bPair);
  static bool IsYaoJiuSplit(const tagMj* mj, int n, bool bPair);
  // One tile short of a complete split; the counts are what has been taken so far.
  static bool IsTingSplit(const tagMj* mj, int n, int nPairs, int nPartials, int nSingles);
  static bool IsYaoJiuTing(const tagMj* mj, int n, int nPairs, int nPartials, int nSingles);

  // True when the front 4, 3 or 2 tiles are equal (or the front starts a sequence); rest gets the
  // tiles left over, sorted.
  static bool TakeGang(const tagMj* mj, int n, tagMj* rest);
  static bool TakePeng(const tagMj* mj, int n, tagMj* rest);
  static bool TakePair(const tagMj* mj, int n, tagMj* rest);
  static bool TakeShun(const tagMj* mj, int n, tagMj* rest);

  // What the ready-hand walk has taken on its way to a leaf.
  struct TingTaken {
    int nPairs = 0, nPartials = 0, nSingles = 0;
    tagMj pair[2] = {};
    tagMj partial[2] = {};
    tagMj single = {};
  };
  // Walks every branch of the IsTingSplit tree and adds the completing tiles of every accepted
  // leaf to ting (unless already there).
  static void FindTingPai(const tagMj* mj, int n, const TingTaken& taken, tagMj* ting, int* count);

 protected:
  uint8_t bRefuseQue;  // a hand holding the declared void suit never wins (the DingQue rule)

 private:
  static uint8_t b19;   // the fan 带一九 counts
  static uint8_t b258;  // the fan 将对 counts
};
