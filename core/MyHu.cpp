/*
 * Finds the tiles a hand waits on and the discards that leave a ready hand. GetTingPai checks that
 * every tile is valid and answers a 13-tile hand of six pairs and one odd tile by itself; any
 * other hand goes to CHu's search. MarkTingDiscards tries each tile as the discard, asks
 * GetTingPai about the rest, and enables the hand slots that hold the tiles that pass.
 */
#include "core/MyHu.h"

#include <cstring>

#include "core/MjPlayer.h"

// Both rule bytes start at 1.
CMyHu::CMyHu() : b19(1), b258(1) {}

bool CMyHu::GetTingPai(const tagMj* mj, int n, tagMj* ting, int* count) {
  *count = 0;
  if (n < 0 || n > MJ_HAND_MAX) return false;
  for (int i = 0; i < n; i++)
    if (!IsValidMj(mj[i])) return false;
  if (n == 13) {
    int odd = 0;
    tagMj oddMj{};
    // The scan steps over equal neighbours two at a time and stops at a second unpaired tile. On
    // 11 22 33 44 55 66 7 it finds one odd tile, the 7, which becomes the only wait. A triplet
    // reads as one pair plus one odd tile.
    for (int i = 0; i < n && odd <= 1;) {
      if (i + 1 < n && IsSameMj(mj[i], mj[i + 1])) {
        i += 2;
      } else {
        oddMj = mj[i++];
        odd++;
      }
    }
    if (odd == 1) {
      ting[0] = oddMj;
      *count = 1;
      return true;
    }
  }
  FindTingPai(mj, n, CHu::TingTaken{}, ting, count);
  return *count >= 1;
}

bool CMyHu::MarkTingDiscards(CMjPlayer& player, const tagMj* mj, int n, int mode) {
  int hand = player.HandCount();
  // Every slot, including the drawn slot at index hand, starts disabled, so only discards that
  // pass stay selectable.
  for (int i = 0; i <= hand && i < 15; i++) player.bCanSelect[i] = 0;
  if (n < 1 || n > MJ_HAND_MAX) return false;
  bool any = false;
  for (int i = 0; i < n; i++) {
    tagMj rest[MJ_HAND_MAX], ting[MJ_TING_MAX];
    std::memcpy(rest, mj, sizeof(tagMj) * n);
    RemoveMj(rest, n, mj[i]);
    SortMj(rest, n - 1);
    bool suits[3] = {};
    for (int k = 0; k < n - 1; k++)
      if (IsValidMj(rest[k])) suits[rest[k].suit] = true;
    for (int k = 0; k < player.MeldCount(); k++)
      if (IsValidMj(player.meld[k].mj)) suits[player.meld[k].mj.suit] = true;
    // A discard is skipped when the rest of the hand and the melds still hold all three suits.
    if (suits[0] && suits[1] && suits[2]) continue;
    int k = 0;
    GetTingPai(rest, n - 1, ting, &k);
    // Mode 0 takes any wait, mode 1 needs at least two waiting tiles, and mode 2 needs exactly
    // one.
    bool ok = k >= 1 && (mode == 0 || (mode == 1 && k >= 2) || (mode == 2 && k == 1));
    if (!ok) continue;
    for (int p = 0; p < hand; p++)
      if (IsSameMj(player.mjHand[p], mj[i])) player.bCanSelect[p] = any = true;
    if (player.bGot && IsSameMj(player.mjGot, mj[i]) && hand < 15) player.bCanSelect[hand] = any = true;
  }
  return any;
}
