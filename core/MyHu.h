#pragma once
#include <cstdint>

#include "core/Hu.h"

// The ready-hand finder of the online mode. It keeps its own rule bytes and differs from CHu in
// one answer: a 13-tile hand of six pairs and an odd tile waits on that tile alone.
class CMyHu {
 public:
  CMyHu();

  bool GetTingPai(const tagMj* mj, int n, tagMj* ting, int* count);
  bool MarkTingDiscards(CMjPlayer& player, const tagMj* mj, int n, int mode);

  static bool TakeGang(const tagMj* mj, int n, tagMj* rest) { return CHu::TakeGang(mj, n, rest); }
  static bool TakePeng(const tagMj* mj, int n, tagMj* rest) { return CHu::TakePeng(mj, n, rest); }
  static bool TakePair(const tagMj* mj, int n, tagMj* rest) { return CHu::TakePair(mj, n, rest); }
  static bool TakeShun(const tagMj* mj, int n, tagMj* rest) { return CHu::TakeShun(mj, n, rest); }
  static void FindTingPai(const tagMj* mj, int n, const CHu::TingTaken& taken, tagMj* ting, int* count) {
    CHu::FindTingPai(mj, n, taken, ting, count);
  }

  uint8_t Get19() const { return b19; }
  uint8_t Get258() const { return b258; }
  void Set19(uint8_t on) { b19 = on; }
  void Set258(uint8_t on) { b258 = on; }

 private:
  uint8_t b19;
  uint8_t b258;
};
