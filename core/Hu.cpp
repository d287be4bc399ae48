/*
 * Decides whether a hand wins, what fan it scores and which tiles it waits on, given a sorted tile
 * array and the player's melds. Each answer can take one of two routes. The usual one reads counts
 * by kind and looks them up in the per-suit tables of hu_table. The other is a recursive split
 * search over the array, which takes groups off the front tile; it runs only when some kind is
 * held more than four times and the table cannot index the hand. CanHu writes its fan, flags and
 * roots back into the CMjPlayer, and GetTingPai feeds CheckTing and MarkTingDiscards, which try
 * each possible discard in turn.
 */
#include "core/Hu.h"

#include <bit>
#include <cstring>

#include "core/HuTable.h"
#include "core/MjPlayer.h"

// Both fan switches start on, and being static they are shared by every CHu.
uint8_t CHu::b19 = 1;
uint8_t CHu::b258 = 1;

// Constructing any CHu sets both static switches back to 1, so a value set through Set19 or Set258
// before the construction does not survive it.
CHu::CHu() : bRefuseQue(1) {
  b19 = 1;
  b258 = 1;
}

namespace {

bool IsYaoJiu(tagMj mj) { return mj.rank == 1 || mj.rank == 9; }

bool AllValid(const tagMj* mj, int n) {
  for (int i = 0; i < n; i++)
    if (!IsValidMj(mj[i])) return false;
  return true;
}

// Leaves of the ready-hand tree: two pairs, a pair and a partial, or a single.
bool IsTingLeaf(int nPairs, int nPartials, int nSingles) {
  // These are the shapes accepted once the walk has no tiles left. Two pairs wait on either pair's
  // tile, a pair with a partial waits on the tile that completes the partial, and a lone single
  // waits on its own match.
  return (nPairs == 2 && nPartials == 0 && nSingles == 0) || (nPairs == 1 && nPartials == 1 && nSingles == 0) ||
         (nPairs == 0 && nPartials == 0 && nSingles == 1);
}

void AddTing(tagMj mj, tagMj* ting, int* count) {
  // Keeps each wait once and drops any past MJ_TING_MAX, so count never runs beyond the buffer the
  // header asks for.
  if (HasMj(ting, *count, mj) || *count >= MJ_TING_MAX) return;
  ting[(*count)++] = mj;
}

// The tiles without positions a and b (a < b); the order stays sorted.
int Without(const tagMj* mj, int n, int a, int b, tagMj* rest) {
  int k = 0;
  for (int i = 0; i < n; i++)
    if (i != a && i != b) rest[k++] = mj[i];
  return k;
}

}  // namespace

bool CHu::TakeGang(const tagMj* mj, int n, tagMj* rest) {
  // Needs equal tiles to be adjacent and to start at the front, as a sorted array has them. The
  // suffix after the group is copied as it stands, so rest stays sorted.
  if (n < 4 || !IsSameMj(mj[0], mj[1]) || !IsSameMj(mj[0], mj[2]) || !IsSameMj(mj[0], mj[3])) return false;
  std::memcpy(rest, mj + 4, sizeof(tagMj) * (n - 4));
  return true;
}

bool CHu::TakePeng(const tagMj* mj, int n, tagMj* rest) {
  if (n < 3 || !IsSameMj(mj[0], mj[1]) || !IsSameMj(mj[0], mj[2])) return false;
  std::memcpy(rest, mj + 3, sizeof(tagMj) * (n - 3));
  return true;
}

bool CHu::TakePair(const tagMj* mj, int n, tagMj* rest) {
  if (n < 2 || !IsSameMj(mj[0], mj[1])) return false;
  std::memcpy(rest, mj + 2, sizeof(tagMj) * (n - 2));
  return true;
}

bool CHu::TakeShun(const tagMj* mj, int n, tagMj* rest) {
  // Takes the first copy of rank + 1 and of rank + 2 in the front tile's suit. For example, 3 3 4
  // 4 5 removes positions 0, 2 and 4 and leaves 3 4.
  if (n < 3) return false;
  int p1 = -1, p2 = -1;
  for (int i = 1; i < n; i++) {
    if (mj[i].suit != mj[0].suit) continue;
    if (p1 < 0 && mj[i].rank == mj[0].rank + 1) p1 = i;
    if (p2 < 0 && mj[i].rank == mj[0].rank + 2) p2 = i;
  }
  if (p1 < 0 || p2 < 0) return false;
  int k = 0;
  for (int i = 1; i < n; i++)
    if (i != p1 && i != p2) rest[k++] = mj[i];
  ::SortMj(rest, k);
  return true;
}

// The front tile must be the lowest in its suit, so any group holding it is either equal copies
// starting at the front or a run upward from it. Trying a quad, a triplet, a pair and a run on
// that tile alone therefore covers every split, and the first one found wins.
bool CHu::IsHuSplit(const tagMj* mj, int n, bool bPair) {
  if (n < 0 || n > MJ_HAND_MAX) return false;
  // An empty rest succeeds whether or not a pair was taken. A lone tile can never be grouped.
  if (n == 0) return true;
  if (n == 1) return false;
  tagMj rest[MJ_HAND_MAX];
  if (TakeGang(mj, n, rest) && IsHuSplit(rest, n - 4, bPair)) return true;
  if (TakePeng(mj, n, rest) && IsHuSplit(rest, n - 3, bPair)) return true;
  // bPair records that the pair is already taken, so at most one pair enters any split.
  if (!bPair && TakePair(mj, n, rest) && IsHuSplit(rest, n - 2, true)) return true;
  if (TakeShun(mj, n, rest) && IsHuSplit(rest, n - 3, bPair)) return true;
  return false;
}

bool CHu::IsYaoJiuSplit(const tagMj* mj, int n, bool bPair) {
  if (n < 0 || n > MJ_HAND_MAX) return false;
  if (n == 0) return true;
  if (n == 1) return false;
  tagMj rest[MJ_HAND_MAX];
  // Every group must hold a 1 or a 9. That means same-tile groups only when the front tile is a
  // terminal, and otherwise only the runs 1-2-3 and 7-8-9.
  if (IsYaoJiu(mj[0])) {
    if (TakeGang(mj, n, rest) && IsYaoJiuSplit(rest, n - 4, bPair)) return true;
    if (TakePeng(mj, n, rest) && IsYaoJiuSplit(rest, n - 3, bPair)) return true;
    if (!bPair && TakePair(mj, n, rest) && IsYaoJiuSplit(rest, n - 2, true)) return true;
  }
  if ((mj[0].rank == 1 || mj[0].rank == 7) && TakeShun(mj, n, rest) && IsYaoJiuSplit(rest, n - 3, bPair))
    return true;
  return false;
}

namespace {

// The ready-hand tree shared by the tests and the wait finder. kYaoJiu restricts every step to
// groups holding a 1 or a 9; kAll walks every branch and reports each accepted leaf.
template <bool kYaoJiu, bool kAll>
struct TingWalk {
  // ting and count are written only by Leaf in find mode. The test entry points pass null for
  // both.
  tagMj* ting;
  int* count;

  // In test mode any accepted leaf ends the walk. In find mode the leaf records its completing
  // tiles and still returns true, so the caller marks the branch as found.
  bool Leaf(const CHu::TingTaken& t) {
    if (!kAll) return true;
    if (t.nPairs == 2) {
      AddTing(t.pair[0], ting, count);
      AddTing(t.pair[1], ting, count);
    } else if (t.nPairs == 1 && t.nPartials == 1) {
      tagMj a = t.partial[0], b = t.partial[1];
      // A gapped partial waits only on its middle tile: 4 and 6 wait on 5. An adjacent partial
      // waits on both ends that lie inside 1..9: 3 4 waits on 2 and 5, but 1 2 waits only on 3 and
      // 8 9 only on 7.
      if (b.rank == a.rank + 2) {
        AddTing(tagMj{static_cast<int8_t>(a.rank + 1), a.suit}, ting, count);
      } else {
        if (a.rank > 1) AddTing(tagMj{static_cast<int8_t>(a.rank - 1), a.suit}, ting, count);
        if (a.rank + 2 <= 9) AddTing(tagMj{static_cast<int8_t>(a.rank + 2), a.suit}, ting, count);
      }
    } else {
      AddTing(t.single, ting, count);
    }
    return true;
  }

  bool Walk(const tagMj* mj, int n, const CHu::TingTaken& t) {
    // With no tiles left, the counts taken must form a leaf, and only then does Leaf add the
    // waits.
    if (n == 0) return IsTingLeaf(t.nPairs, t.nPartials, t.nSingles) && Leaf(t);
    bool nothing = t.nPairs == 0 && t.nPartials == 0 && t.nSingles == 0;
    if (n == 1) {
      // One tile left counts as ready only as a lone single with nothing else taken. In the
      // one-nine walk that tile must also be a 1 or a 9.
      if (!nothing || (kYaoJiu && !IsYaoJiu(mj[0]))) return false;
      CHu::TingTaken s = t;
      s.single = mj[0];
      return Leaf(s);
    }
    bool found = false;
    // Outside the one-nine walk both gates are open. Inside it, same-tile groups need a terminal
    // front tile, and runs and partials must start at 1 or 7.
    bool set19 = !kYaoJiu || IsYaoJiu(mj[0]);
    bool run19 = !kYaoJiu || mj[0].rank == 1 || mj[0].rank == 7;
    tagMj rest[MJ_HAND_MAX];
    if (set19 && CHu::TakeGang(mj, n, rest)) {
      // found is set only when the branch succeeded. Test mode returns on that success; find mode
      // goes on to the remaining branches so every wait is collected.
      if (Walk(rest, n - 4, t) && (found = true) && !kAll) return true;
    }
    if (set19 && CHu::TakePeng(mj, n, rest)) {
      if (Walk(rest, n - 3, t) && (found = true) && !kAll) return true;
    }
    // Allows at most two pairs, or one pair beside a partial, and never a pair after a single.
    // This keeps every path inside the shapes IsTingLeaf accepts.
    if (set19 && t.nPairs + t.nPartials < 2 && t.nSingles == 0 && CHu::TakePair(mj, n, rest)) {
      CHu::TingTaken s = t;
      s.pair[s.nPairs++] = mj[0];
      if (Walk(rest, n - 2, s) && (found = true) && !kAll) return true;
    }
    if (run19 && CHu::TakeShun(mj, n, rest)) {
      if (Walk(rest, n - 3, t) && (found = true) && !kAll) return true;
    }
    // A partial is the front tile together with a tile one or two ranks above it. It is taken at
    // most once, and only beside at most one pair.
    if (run19 && t.nPairs <= 1 && t.nPartials == 0 && t.nSingles == 0) {
      for (int d = 1; d <= 2; d++) {
        for (int i = 1; i < n; i++) {
          if (mj[i].suit != mj[0].suit || mj[i].rank != mj[0].rank + d) continue;
          CHu::TingTaken s = t;
          s.nPartials = 1;
          s.partial[0] = mj[0];
          s.partial[1] = mj[i];
          Without(mj, n, 0, i, rest);
          if (Walk(rest, n - 2, s) && (found = true) && !kAll) return true;
          // Only the first matching copy is tried, because any other copy is the same tile and
          // would leave the same rest.
          break;
        }
      }
    }
    // A single is allowed only as the sole leftover. The tiles after it are the array's own sorted
    // suffix, so no copy is needed.
    if (nothing && (!kYaoJiu || IsYaoJiu(mj[0]))) {
      CHu::TingTaken s = t;
      s.nSingles = 1;
      s.single = mj[0];
      if (Walk(mj + 1, n - 1, s) && (found = true) && !kAll) return true;
    }
    return found;
  }
};

// The same walk over counts by kind: the front tile is the first kind still held, and every
// branch is tried in the same order, so the waits come out in the same order without copying
// and sorting the rest at each step.
struct TingCountWalk {
  // c holds the tiles held per kind, where kind = suit * 9 + rank - 1. n must always equal the sum
  // of c, because a held kind at or after x is found only while n > 0.
  uint8_t c[27];
  int n;
  tagMj* ting;
  int* count;
  TingWalk<false, true> leaves;

  // Inverts the kind index: kind 13 gives rank 13 % 9 + 1 = 5 in suit 13 / 9 = 1.
  static tagMj Tile(int k) { return tagMj{static_cast<int8_t>(k % 9 + 1), static_cast<int8_t>(k / 9)}; }

  // x is where the search for the front kind starts. Every branch removes tiles only at x or
  // above, so kinds below x are already empty.
  void Walk(int x, const CHu::TingTaken& t) {
    if (n == 0) {
      if (IsTingLeaf(t.nPairs, t.nPartials, t.nSingles)) leaves.Leaf(t);
      return;
    }
    while (!c[x]) x++;
    bool nothing = t.nPairs == 0 && t.nPartials == 0 && t.nSingles == 0;
    tagMj front = Tile(x);
    if (n == 1) {
      if (!nothing) return;
      CHu::TingTaken s = t;
      s.single = front;
      leaves.Leaf(s);
      return;
    }
    // Tries a quad and then a triplet of the front kind, keeping the taken counts as they are.
    for (int size : {4, 3}) {
      if (c[x] < size) continue;
      Take(x, size, t);
    }
    if (t.nPairs + t.nPartials < 2 && t.nSingles == 0 && c[x] >= 2) {
      CHu::TingTaken s = t;
      s.pair[s.nPairs++] = front;
      Take(x, 2, s);
    }
    int rank = x % 9;
    // A 0-based rank of at most 6 keeps x + 1 and x + 2 inside the same suit. For example, x = 15
    // (rank 7 of suit 1) runs through kinds 16 and 17, ranks 8 and 9.
    if (rank <= 6 && c[x + 1] && c[x + 2]) {
      c[x]--, c[x + 1]--, c[x + 2]--, n -= 3;
      Walk(x, t);
      // Each branch restores c and n on the way out, so the next branch and the caller see the
      // counts unchanged.
      c[x]++, c[x + 1]++, c[x + 2]++, n += 3;
    }
    if (t.nPairs <= 1 && t.nPartials == 0 && t.nSingles == 0) {
      for (int d = 1; d <= 2; d++) {
        // A rank + d past 8 would reach into the next suit's kinds.
        if (rank + d > 8 || !c[x + d]) continue;
        CHu::TingTaken s = t;
        s.nPartials = 1;
        s.partial[0] = front;
        s.partial[1] = Tile(x + d);
        c[x]--, c[x + d]--, n -= 2;
        Walk(x, s);
        c[x]++, c[x + d]++, n += 2;
      }
    }
    if (nothing) {
      CHu::TingTaken s = t;
      s.nSingles = 1;
      s.single = front;
      Take(x, 1, s);
    }
  }

  void Take(int x, int size, const CHu::TingTaken& t) {
    // The caller has already checked that c[x] >= size, so the byte never wraps below zero.
    c[x] = static_cast<uint8_t>(c[x] - size), n -= size;
    Walk(x, t);
    c[x] = static_cast<uint8_t>(c[x] + size), n += size;
  }
};

}  // namespace

bool CHu::IsTingSplit(const tagMj* mj, int n, int nPairs, int nPartials, int nSingles) {
  if (n < 0 || n > MJ_HAND_MAX) return false;
  TingTaken t;
  t.nPairs = nPairs, t.nPartials = nPartials, t.nSingles = nSingles;
  // Starts from the counts already taken and returns at the first accepted leaf.
  return TingWalk<false, false>{nullptr, nullptr}.Walk(mj, n, t);
}

bool CHu::IsYaoJiuTing(const tagMj* mj, int n, int nPairs, int nPartials, int nSingles) {
  if (n < 0 || n > MJ_HAND_MAX) return false;
  TingTaken t;
  t.nPairs = nPairs, t.nPartials = nPartials, t.nSingles = nSingles;
  return TingWalk<true, false>{nullptr, nullptr}.Walk(mj, n, t);
}

void CHu::FindTingPai(const tagMj* mj, int n, const TingTaken& taken, tagMj* ting, int* count) {
  if (n < 0 || n > MJ_HAND_MAX) return;
  // count is not reset here, so new waits are appended after those already in ting, and repeats of
  // those are skipped.
  TingWalk<false, true>{ting, count}.Walk(mj, n, taken);
}

bool CHu::GetTingPai(const tagMj* mj, int n, tagMj* ting, int* count) {
  *count = 0;
  hu_table::SuitCounts counts;
  // Fill fails on any tile outside suits 0-2 or ranks 1-9, leaving count at 0.
  if (n < 0 || n > MJ_HAND_MAX || !counts.Fill(mj, n)) return false;
  // Most hands wait on nothing: the per-suit table says so before any search.
  if (counts.fits) {
    uint8_t shape[3];
    counts.Shapes(shape);
    // shape holds the table bits for each suit. When no combination of the three is ready, the
    // walk is skipped.
    if (!hu_table::IsTing(shape)) return false;
    TingCountWalk walk{{}, n, ting, count, {ting, count}};
    // c starts zeroed by the braces and is filled from the same counts the table lookup used.
    for (int k = 0; k < 27; k++) walk.c[k] = static_cast<uint8_t>(counts.Count(k));
    walk.Walk(0, TingTaken{});
    return *count >= 1;
  }
  // Reached only when some kind is held five or more times, where the base-5 key cannot name the
  // suit's counts.
  FindTingPai(mj, n, TingTaken{}, ting, count);
  return *count >= 1;
}

bool CHu::CanHu(CMjPlayer& player, const tagMj* mj, int n, int* pFan, uint8_t* pFlags) {
  // Everything reads the counts by kind; the splits come from the per-suit table, and a count
  // past four (no real hand) takes the search.
  hu_table::SuitCounts counts;
  // These early returns leave pFan, pFlags, player.nRoots and player.bFan untouched; only the
  // later returns go through done.
  if (n < 1 || n > MJ_HAND_MAX || !counts.Fill(mj, n)) return false;
  int nMelds = player.MeldCount();
  for (int i = 0; i < nMelds; i++)
    if (!IsValidMj(player.meld[i].mj)) return false;

  // A bQue of 3 or more means no void suit is declared. Otherwise any hand tile of that suit
  // refuses the win; melds are not checked here.
  if (bRefuseQue && player.bQue < 3 && counts.packed[player.bQue]) return false;

  uint8_t flags[FAN_FLAG_COUNT] = {};
  int fan = 1;
  player.nRoots = 0;
  // Every later exit reports the fan and flags reached so far, even on a refusal. For example, a
  // three-suit hand reports fan 1 and no flags.
  auto done = [&](bool result) {
    if (pFan) *pFan = fan;
    if (pFlags) std::memcpy(pFlags, flags, FAN_FLAG_COUNT);
    return result;
  };

  // A winning hand must lack at least one suit across the hand and the melds together.
  bool suits[3] = {counts.packed[0] != 0, counts.packed[1] != 0, counts.packed[2] != 0};
  for (int i = 0; i < nMelds; i++) suits[player.meld[i].mj.suit] = true;
  if (suits[0] && suits[1] && suits[2]) return done(false);

  int odd = 0;
  // Each kind's count sits in a 7-bit field whose low bit is its parity, so this popcount is the
  // number of kinds held an odd number of times.
  for (uint64_t p : counts.packed) odd += std::popcount(p & hu_table::kOnes);
  int fours = hu_table::KindsHeld(counts.packed, 4);

  // Seven pairs: fourteen tiles, every kind held an even number of times.
  bool qidui = n == 14 && odd == 0;
  // Example: 1111 22 33 44 55 66 gives odd 0 and fours 1, so the fan is 1 + 2 + 1 = 4 before any
  // later fans are added.
  if (qidui) {
    fan += 2;
    flags[FAN_QIDUI] = 1;
    player.nRoots = fours;
    if (fours) {
      flags[FAN_LONGQIDUI] = 1;
      fan += fours;
    }
  }

  uint8_t shape[3] = {};
  if (counts.fits) counts.Shapes(shape);
  // A seven-pairs hand gets past the check below even when it does not split into sets and a pair.
  bool split = counts.fits ? hu_table::IsHu(shape, hu_table::kSets, hu_table::kSetsPair) : IsHuSplit(mj, n, false);
  if (!qidui && !split) return done(false);

  // The whole hand: the tiles and every meld at its size.
  uint64_t whole[3] = {counts.packed[0], counts.packed[1], counts.packed[2]};
  bool melds19 = true;
  for (int i = 0; i < nMelds; i++) {
    const tagMeld& m = player.meld[i];
    // Each meld's size, clamped to 0..4, is added into its rank's field; a triplet of rank 5 adds
    // 3 << 28. whole then counts each kind over the hand and the melds, which the suit and root
    // counts below read.
    uint64_t size = static_cast<uint64_t>(m.nCount < 0 ? 0 : m.nCount > 4 ? 4 : m.nCount);
    whole[m.mj.suit] += size << (7 * (m.mj.rank - 1));
    if (!IsYaoJiu(m.mj)) melds19 = false;
  }
  // The fields of ranks other than 2, 5 and 8.
  constexpr uint64_t kNot258 = hu_table::kTops & ~(uint64_t{64} << 7 * 1 | uint64_t{64} << 7 * 4 | uint64_t{64} << 7 * 7);
  int wholeSuits = (whole[0] != 0) + (whole[1] != 0) + (whole[2] != 0);
  int roots = hu_table::KindsHeld(whole, 4);
  uint64_t held = hu_table::NonZero(whole[0]) | hu_table::NonZero(whole[1]) | hu_table::NonZero(whole[2]);
  // True when no tile of a rank other than 2, 5 or 8 is held in any suit, in the hand or in the
  // melds.
  bool all258 = !(held & kNot258);

  if (wholeSuits == 1) {
    fan += 2;
    flags[FAN_QINGYISE] = 1;
  }

  // Needs every meld to be a 1 or a 9, and the hand to split so that each group holds one.
  if (b19 && melds19 &&
      (counts.fits ? hu_table::IsHu(shape, hu_table::kYaoJiuSets, hu_table::kYaoJiuSetsPair)
                   : IsYaoJiuSplit(mj, n, false))) {
    fan += 2;
    flags[FAN_DAIYAOJIU] = 1;
  }

  // Big pairs: no single, at most one pair among the kinds.
  if (hu_table::KindsHeld(counts.packed, 1) == 0 && hu_table::KindsHeld(counts.packed, 2) <= 1) {
    // Only the hand is read here, since every meld is already a same-tile group. The hand must be
    // triplets and quads plus a single pair.
    fan += 1;
    flags[FAN_DUIDUI] = 1;
    if (b258 && all258) {
      fan += 2;
      flags[FAN_JIANGDUI] = 1;
    }
  }

  // Seven pairs already counted its roots from the hand alone. Other hands count kinds held four
  // times across hand and melds: a meld triplet of 5 with the fourth 5 in the hand is one root.
  if (!qidui) {
    fan += roots;
    player.nRoots = roots;
  }

  // The flags are stored before the passed-win check, so a refused hand still leaves them in the
  // player.
  std::memcpy(player.bFan, flags, FAN_FLAG_COUNT);

  // After passing a win, the player may win again only with more fan than nPassHuFan; equal or
  // lower fan is refused.
  if (player.bPassHu && fan <= player.nPassHuFan) return done(false);
  return done(true);
}

namespace {

// The n - 1 tiles left after discarding position i, sorted, and whether they with the melds
// still lack a suit.
bool AfterDiscard(const CMjPlayer& player, const tagMj* mj, int n, int i, tagMj* rest) {
  // rest receives all n tiles, and one copy of mj[i] is then removed from them.
  std::memcpy(rest, mj, sizeof(tagMj) * n);
  RemoveMj(rest, n, mj[i]);
  ::SortMj(rest, n - 1);
  bool suits[3] = {};
  for (int k = 0; k < n - 1; k++) suits[rest[k].suit] = true;
  for (int k = 0; k < player.MeldCount(); k++)
    if (IsValidMj(player.meld[k].mj)) suits[player.meld[k].mj.suit] = true;
  // Discards that leave three suits cannot win under CanHu, so both callers skip them.
  return !(suits[0] && suits[1] && suits[2]);
}

}  // namespace

bool CHu::CheckTing(CMjPlayer& player, const tagMj* mj, int n, uint8_t* out) {
  out[0] = out[1] = out[2] = 0;
  // A player who is already ready is not checked again, and out stays zeroed.
  if (player.bTing) return false;
  if (n < 1 || n > MJ_HAND_MAX || !AllValid(mj, n)) return false;
  for (int i = 0; i < n; i++) {
    tagMj rest[MJ_HAND_MAX], ting[MJ_TING_MAX];
    int k = 0;
    // Every position is tried, so equal tiles are checked more than once with the same outcome.
    if (!AfterDiscard(player, mj, n, i, rest)) continue;
    if (GetTingPai(rest, n - 1, ting, &k) && k > 0) {
      out[0] = 1;
      // Different discards may set out[1] and out[2] together.
      if (k == 1) out[2] = 1;
      if (k > 1) out[1] = 1;
    }
  }
  return out[0] != 0;
}

bool CHu::MarkTingDiscards(CMjPlayer& player, const tagMj* mj, int n, int mode) {
  int hand = player.HandCount();
  // Slots 0 to hand-1 hold the hand tiles and slot hand holds the drawn tile. Clearing stops at 15
  // entries and happens even when the input is then refused.
  for (int i = 0; i <= hand && i < 15; i++) player.bCanSelect[i] = 0;
  if (n < 1 || n > MJ_HAND_MAX || !AllValid(mj, n)) return false;
  bool any = false;
  for (int i = 0; i < n; i++) {
    tagMj rest[MJ_HAND_MAX], ting[MJ_TING_MAX];
    int k = 0;
    if (!AfterDiscard(player, mj, n, i, rest)) continue;
    GetTingPai(rest, n - 1, ting, &k);
    // Any mode other than 0, 1 or 2 marks nothing.
    bool ok = k >= 1 && (mode == 0 || (mode == 1 && k >= 2) || (mode == 2 && k == 1));
    if (!ok) continue;
    // Every hand copy of the discarded tile is marked, because discarding any of them leaves the
    // same hand.
    for (int p = 0; p < hand; p++)
      if (IsSameMj(player.mjHand[p], mj[i])) player.bCanSelect[p] = any = true;
    // The drawn tile lives outside mjHand and is marked in slot hand of bCanSelect.
    if (player.bGot && IsSameMj(player.mjGot, mj[i]) && hand < 15) player.bCanSelect[hand] = any = true;
  }
  return any;
}
