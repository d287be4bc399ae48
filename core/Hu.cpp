#include "core/Hu.h"

#include "core/MjPlayer.h"

uint8_t CHu::b19 = 1;
uint8_t CHu::b258 = 1;

CHu::CHu() : bRefuseQue(1) {
  b19 = 1;
  b258 = 1;
}

bool CHu::CanHu(CMjPlayer&, const tagMj*, int, int*, uint8_t*) { return false; }
bool CHu::GetTingPai(const tagMj*, int, tagMj*, int* count) { if (count) *count = 0; return false; }
bool CHu::CheckTing(CMjPlayer&, const tagMj*, int, uint8_t*) { return false; }
bool CHu::MarkTingDiscards(CMjPlayer&, const tagMj*, int, int) { return false; }
bool CHu::IsHuSplit(const tagMj*, int, bool) { return false; }
bool CHu::IsYaoJiuSplit(const tagMj*, int, bool) { return false; }
bool CHu::IsTingSplit(const tagMj*, int, int, int, int) { return false; }
bool CHu::IsYaoJiuTing(const tagMj*, int, int, int, int) { return false; }
bool CHu::TakeGang(const tagMj*, int, tagMj*) { return false; }
bool CHu::TakePeng(const tagMj*, int, tagMj*) { return false; }
bool CHu::TakePair(const tagMj*, int, tagMj*) { return false; }
bool CHu::TakeShun(const tagMj*, int, tagMj*) { return false; }
void CHu::FindTingPai(const tagMj*, int, const TingTaken&, tagMj*, int*) {}
