/*
 * Helpers for plain tagMj arrays: converting between wall index and tile, comparing, sorting,
 * removing and counting. Callers pass the counts and own the arrays.
 */
#include "core/Tiles.h"

tagMj IndexToMj(int index) {
  if (index < 0 || index >= MJ_WALL_SIZE) return tagMj{0, 0};
  int suit = index / 36;
  // Example: index 40 gives suit 1 and rank (40 - 36) % 9 + 1 = 5.
  return tagMj{static_cast<int8_t>((index - 36 * suit) % 9 + 1), static_cast<int8_t>(suit)};
}

// The inverse for the first copy of a kind: the 5 of suit 1 gives 36 + 4 = 40.
int MjToIndex(tagMj mj) { return mj.suit * 36 + mj.rank - 1; }

void CopyMj(tagMj& dest, const tagMj& src) { dest = src; }

bool IsSameMj(tagMj a, tagMj b) { return a.rank == b.rank && a.suit == b.suit; }

bool MjGreater(tagMj a, tagMj b) {
  if (a.suit != b.suit) return a.suit > b.suit;
  return a.rank > b.rank;
}

void SortMj(tagMj* mj, int count) {
  // An array already in order would see no exchange: skip the quadratic pass.
  int k = 1;
  while (k < count && !MjGreater(mj[k - 1], mj[k])) k++;
  if (k >= count) return;
  for (int i = 0; i < count - 1; i++)
    for (int j = i; j < count; j++)
      if (MjGreater(mj[i], mj[j])) SwapMj(mj, i, j);
}

void SwapMj(tagMj* mj, int i, int j) {
  tagMj t = mj[i];
  mj[i] = mj[j];
  mj[j] = t;
}

bool RemoveMj(tagMj* mj, int count, tagMj t) {
  for (int p = 0; p < count; p++) {
    if (!IsSameMj(mj[p], t)) continue;
    // The last position keeps its old value, because the shift only copies later tiles left.
    for (int k = p; k < count - 1; k++) mj[k] = mj[k + 1];
    return true;
  }
  return false;
}

bool HasMj(const tagMj* mj, int count, tagMj t) {
  for (int i = 0; i < count; i++)
    if (IsSameMj(mj[i], t)) return true;
  return false;
}

int CountMj(const tagMj* mj, int count, tagMj t) {
  int n = 0;
  for (int i = 0; i < count; i++)
    if (IsSameMj(mj[i], t)) n++;
  return n;
}
