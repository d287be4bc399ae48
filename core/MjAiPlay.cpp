// The computer player's discard: the cascade from the void suit through the plans and the
// ready-hand search down to the isolated-tile rules.
#include "core/MjAi.h"
#include "core/MjAiTiles.h"
#include "platform/Random.h"

using namespace mjai;

namespace {

// Seven pairs waiting, walking the first n - 1 places only.
bool QiDuiShapeTing(const tagMj* mj, int n) {
  // Counts the tiles that do not start a pair with their right neighbour. The last place is never
  // counted, so six pairs followed by a lone tile give 0, and a lone tile among the pairs gives 1.
  int odd = 0;
  for (int i = 0; i < n - 1;) {
    if (IsSameMj(mj[i], mj[i + 1])) {
      i += 2;
    } else {
      odd++;
      i++;
    }
  }
  return odd <= 1;
}

// The offset rank must stay within 1..9, so a neighbour below rank 1 or above rank 9 never
// matches.
bool HasNeighbour(const tagMj* list, int n, tagMj t, int d) {
  int r = t.rank + d;
  return r >= 1 && r <= 9 && HasMj(list, n, MakeMj(r, t.suit));
}

// A tile the list could still use in a sequence with two of its neighbours.
bool HasTwoNeighbours(const tagMj* list, int n, tagMj t) {
  bool m2 = HasNeighbour(list, n, t, -2), m1 = HasNeighbour(list, n, t, -1);
  bool p1 = HasNeighbour(list, n, t, 1), p2 = HasNeighbour(list, n, t, 2);
  // For example, a 5 is kept for sequences when the list holds 3 and 4, or 4 and 6, or 6 and 7 of
  // its suit.
  return (m2 && m1) || (m1 && p1) || (p1 && p2);
}

}  // namespace

void CMjAi::SelectPlayMj(CMjPlayer& p, const MjSeenTable seen, int nLeft, const uint8_t* wall,
                         int nDrawIndex) {
  nMjLeft = nLeft;
  // The void suit is the first suit, in order 0..2, whose count is at most k, with k rising from
  // 0. Counts 5, 2, 7 give suit 1 at k = 2. Suit 0 is the fallback.
  if (!p.bQueChosen) {
    p.CountSuits();
    for (int k = 0; k <= 4 && !p.bQueChosen; k++)
      for (int s = 0; s < 3 && !p.bQueChosen; s++)
        if (p.nSuitCount[s] <= k) {
          p.bAiQue = static_cast<uint8_t>(s);
          p.bQueChosen = 1;
        }
    if (!p.bQueChosen) {
      p.bAiQue = 0;
      p.bQueChosen = 1;
    }
  }
  // Reseeds from the clock on every call, before any of the random picks below.
  pf::srandFromTime();

  int n = p.HandCount();
  // An empty hand gets the tile {0, 0} and no search runs.
  if (n == 0) {
    p.mjPlay = tagMj{0, 0};
    return;
  }
  // A sorted copy for the searches. The void-suit picks below scan p.mjHand in its own order and
  // play the first match.
  tagMj hand[MJ_HAND_MAX];
  n = CopyHand(p, hand);
  auto inHand = [&](tagMj t) { return HasMj(hand, n, t); };

  // The void suit goes first.
  if (bAvoidQue)
    for (int i = 0; i < n; i++)
      if (p.mjHand[i].suit == p.bQue) {
        p.mjPlay = p.mjHand[i];
        return;
      }
  // Reads nSuitCount as last counted. It is recounted only when the void suit is still unchosen.
  if (p.bQueChosen && p.nSuitCount[0] > 0 && p.nSuitCount[1] > 0 && p.nSuitCount[2] > 0)
    for (int i = 0; i < n; i++)
      if (p.mjHand[i].suit == p.bAiQue) {
        p.mjPlay = p.mjHand[i];
        return;
      }

  if (p.bAiPlan) {
    // A one-suit plan answers first. A chosen tile that is not held falls back to the hand's first
    // tile.
    if (WantTingPai(p, seen, wall, nDrawIndex)) {
      if (!inHand(p.mjPlay)) p.mjPlay = p.mjHand[0];
      return;
    }
    // These two plans count only if the tile they wrote is held; otherwise the cascade goes on.
    if (PlayDuiDuiHu(p, seen) && inHand(p.mjPlay)) return;
    if (PlayQiDui(p, seen) && inHand(p.mjPlay)) return;
  }

  if (n == 2) {
    // Discards the tile with fewer unseen copies and keeps the likelier pair. With 3 against 1 the
    // tile with 1 goes; ties play hand[0].
    p.mjPlay = GetUnseenCount(p, hand[1], seen) < GetUnseenCount(p, hand[0], seen) ? hand[1] : hand[0];
    return;
  }

  // best starts at 0, so any live wait wins. The split search runs only when no discard leaves a
  // ready hand.
  int best = 0;
  if (FindTingPlay(p, hand, n, seen, &best) || GetBestWay(p, seen) != 0) {
    p.mjPlay = inHand(mjChosen) ? mjChosen : p.mjHand[0];
    return;
  }

  // First a tile at least 3 ranks from both neighbours, then the plain enumeration, then a 2-rank
  // gap, and last the neighbour rules.
  if (ChooseIsolated(p, hand, n, 3)) return;
  tagMj t;
  if (GetSplitPlay(hand, n, &t)) {
    p.mjPlay = t;
    return;
  }
  if (ChooseIsolated(p, hand, n, 2)) return;
  ChooseByNeighbours(p, hand, n, seen, false);
}

bool CMjAi::WantTingPai(CMjPlayer& p, const MjSeenTable seen, const uint8_t* wall, int nDrawIndex) {
  // Cleared on every call, so the plan holds only while each discard choice confirms it again.
  p.bPlanOneSuit = 0;
  // nPlayersIn divides the wall share below, so 0 must not reach it.
  if (nPlayersIn < 1 || nPlayersIn > 4) return false;
  int suit;
  int most = p.GetMostSuit(&suit);
  int d = p.nDrawCount;
  // The bar rises with draws: at least 9 of one suit, 11 after 9 draws, 12 after 13, and 13 after
  // 16.
  if (most < 9 || (d >= 9 && most <= 10) || (d >= 13 && most <= 11) || (d >= 16 && most <= 12)) return false;

  // Tiles of the suit still to come from the wall.
  int coming = 0;
  // Counts the wall entries of the suit from the draw index to the end of the wall.
  if (wall)
    for (int i = nDrawIndex < 0 ? 0 : nDrawIndex; i < MJ_WALL_SIZE; i++) {
      tagMj t = IndexToMj(wall[i]);
      if (IsValidMj(t) && t.suit == suit) coming++;
    }
  // The seat's share of the coming tiles is added. Holding 10 with 12 to come among 4 players
  // gives 10 + 3 = 13, so the plan is set.
  if (most + coming / nPlayersIn <= 12) return false;
  p.bPlanOneSuit = 1;
  p.bPlanSuit = static_cast<uint8_t>(suit);
  // A meld of another suit ends the plan.
  for (int i = 0; i < p.MeldCount(); i++)
    if (p.meld[i].mj.suit != suit) {
      p.bPlanOneSuit = 0;
      return false;
    }

  tagMj hand[MJ_HAND_MAX], list[MJ_HAND_MAX];
  int n = CopyHand(p, hand), k = 0;
  for (int i = 0; i < n; i++)
    if (hand[i].suit != suit) list[k++] = hand[i];
  // Every tile is already of the suit, so the ready-hand discard is tried first. Otherwise the
  // discard is picked from the whole hand.
  if (k == 0) {
    int best = 0;
    if (FindTingPlay(p, hand, n, seen, &best)) {
      p.mjPlay = HasMj(hand, n, mjChosen) ? mjChosen : p.mjHand[0];
      return true;
    }
    return SelectSingleMj(p, hand, n, seen);
  }
  // Only off-suit tiles are offered. That list is a subsequence of the sorted hand, so it stays
  // sorted as ChooseIsolated needs.
  return SelectSingleMj(p, list, k, seen);
}

bool CMjAi::SelectSingleMj(CMjPlayer& p, const tagMj* list, int n, const MjSeenTable seen) {
  if (n <= 0) return false;
  if (n > MJ_HAND_MAX) n = MJ_HAND_MAX;
  if (n == 1) {
    p.mjPlay = list[0];
    return true;
  }
  if (n == 2) {
    p.mjPlay = GetUnseenCount(p, list[1], seen) < GetUnseenCount(p, list[0], seen) ? list[1] : list[0];
    return true;
  }
  // Reseeds before any random pick, since this path can run outside SelectPlayMj.
  if (ChooseIsolated(p, list, n, 3) || ChooseIsolated(p, list, n, 2)) return true;
  ChooseByNeighbours(p, list, n, seen, true);
  return true;
}

// The first tile of the sorted list at least gap ranks from both neighbours (or of another suit).
bool CMjAi::ChooseIsolated(CMjPlayer& p, const tagMj* list, int n, int gap) {
  // The ends of the list count as apart. With gap 3, the list 2, 5, 6 of one suit gives the 2.
  auto apart = [&](int a, int b) { return list[a].suit != list[b].suit || list[b].rank - list[a].rank >= gap; };
  for (int i = 0; i < n; i++) {
    if ((i == 0 || apart(i - 1, i)) && (i == n - 1 || apart(i, i + 1))) {
      p.mjPlay = list[i];
      return true;
    }
  }
  return false;
}

void CMjAi::ChooseByNeighbours(CMjPlayer& p, const tagMj* list, int n, const MjSeenTable seen, bool reseed) {
  tagMj loose[MJ_HAND_MAX], pairs[MJ_HAND_MAX];
  int nLoose = 0, nPairs = 0;
  // loose holds lone tiles with no two sequence neighbours. pairs holds runs of exactly two.
  ForEachRun(list, n, [&](tagMj t, int len) {
    if (len == 1 && !HasTwoNeighbours(list, n, t)) loose[nLoose++] = t;
    if (len == 2) pairs[nPairs++] = t;
  });
  if (nLoose == 0 && nPairs > 0) {
    // With nothing loose, plays the pair tile with the most unseen copies, the first on ties.
    int best = 0, bestU = GetUnseenCount(p, pairs[0], seen);
    for (int i = 1; i < nPairs; i++) {
      int u = GetUnseenCount(p, pairs[i], seen);
      if (u > bestU) best = i, bestU = u;
    }
    p.mjPlay = pairs[best];
    return;
  }
  if (nLoose == 0) {
    if (reseed) pf::srandFromTime();
    p.mjPlay = list[pf::rand() % n];
    return;
  }
  // Loose terminals go first, then loose tiles beside a rank held at least twice.
  for (int i = 0; i < nLoose; i++)
    if (loose[i].rank == 1 || loose[i].rank == 9) {
      p.mjPlay = loose[i];
      return;
    }
  // A single next to a pair of the hand: the pair may still become a pung.
  for (int i = 0; i < nLoose; i++)
    if (loose[i].rank < 9 && p.CountMj(MakeMj(loose[i].rank + 1, loose[i].suit)) >= 2) {
      p.mjPlay = loose[i];
      return;
    }
  for (int i = 0; i < nLoose; i++)
    if (loose[i].rank > 1 && p.CountMj(MakeMj(loose[i].rank - 1, loose[i].suit)) >= 2) {
      p.mjPlay = loose[i];
      return;
    }
  // Several loose middle tiles remain, so one is picked at random.
  p.mjPlay = loose[pf::rand() % nLoose];
}

// The ready-hand search: every split of the hand that is one discard from ready.
struct CMjAi::TingSearch {
  const CMjPlayer* player;
  // The seen table. best points at the caller's score to beat.
  const uint32_t (*seen)[10];
  const tagMj* hand;
  int nHand;
  int* best;
  bool found;
  // The search conditions keep each of these arrays within two entries.
  tagMj pair[2];
  int nPairs;
  tagMj partial[2];
  int nPartials;
  tagMj single[2];
  int nSingles;
};

bool CMjAi::FindTingPlay(const CMjPlayer& p, const tagMj* mj, int n, const MjSeenTable seen, int* bestScore) {
  if (n < 0 || n > MJ_HAND_MAX) return false;
  tagMj hand[MJ_HAND_MAX];
  // Sorted, because the take helpers work on the front of a sorted array.
  std::memcpy(hand, mj, sizeof(tagMj) * n);
  SortMj(hand, n);
  TingSearch ts{};
  ts.player = &p;
  ts.seen = seen;
  ts.hand = hand;
  ts.nHand = n;
  ts.best = bestScore;
  FindTingSplit(ts, hand, n);
  // True once any accepted leaf is reached, even if no candidate beat the score.
  return ts.found;
}

void CMjAi::ScoreTingCandidate(TingSearch& ts, tagMj candidate, int wait) {
  tagMj rest[MJ_HAND_MAX];
  int k = 0;
  bool removed = false;
  // Removes one copy of the candidate, leaving the 13 tiles that would wait.
  for (int i = 0; i < ts.nHand; i++) {
    if (!removed && IsSameMj(ts.hand[i], candidate)) {
      removed = true;
      continue;
    }
    rest[k++] = ts.hand[i];
  }
  // With fan 2 and 3 live waits the score is 9, or 8 when the leaf was two singles.
  int score = 3 * GetTingFan(*ts.player, rest, k) + wait;
  if (ts.nSingles == 2) score -= 1;
  // Only a strictly better live score replaces the choice, so the first of equal leaves stays.
  if (wait > 0 && score > *ts.best) {
    *ts.best = score;
    mjChosen = candidate;
  } else if (wait <= 0 && *ts.best == 0) {
    // A dead wait is still a ready hand, taken until a live one turns up.
    mjChosen = candidate;
  }
}

// The leaves that are one discard from ready: two singles; a single and two pairs; a single, a pair
// and a partial (pairs, partials, singles).
constexpr Shape kTingLeaves[] = {{0, 0, 2}, {2, 0, 1}, {1, 1, 1}};

// Branches: four, three, pair, sequence, partial, single. A state that cannot end in an accepted
// leaf is not followed (a third pair, a pair beside a partial, a pair after two singles...).
void CMjAi::FindTingSplit(TingSearch& ts, const tagMj* mj, int n) {
  // Stops any state that can no longer end in an accepted leaf. Four equal tiles count as a set
  // here.
  if (!CanReach(kTingLeaves, ts.nPairs, ts.nPartials, ts.nSingles, n, true)) return;
  if (n == 0) {
    const CMjPlayer& p = *ts.player;
    // Discarding one single leaves the other waiting for its pair, so the wait is that tile's
    // unseen copies.
    if (ts.nSingles == 2 && ts.nPairs == 0 && ts.nPartials == 0) {
      ts.found = true;
      for (int i = 0; i < 2; i++)
        if (HasMj(ts.hand, ts.nHand, ts.single[i]))
          ScoreTingCandidate(ts, ts.single[i], GetUnseenCount(p, ts.single[1 - i], ts.seen));
    } else if (ts.nSingles == 1 && ts.nPairs == 2 && ts.nPartials == 0) {
      ts.found = true;
      // The wait is on either pair becoming a pung, so the unseen copies of both are summed.
      ScoreTingCandidate(ts, ts.single[0],
                         GetUnseenCount(p, ts.pair[0], ts.seen) + GetUnseenCount(p, ts.pair[1], ts.seen));
    } else if (ts.nSingles == 1 && ts.nPairs == 1 && ts.nPartials == 1) {
      ts.found = true;
      int w = GetPartialUnseen(p, ts.partial[0], ts.partial[1], ts.seen);
      // A gapped partial such as 4, 6 loses one. With 3 unseen 5s, w becomes 2.
      if (ts.partial[1].rank == ts.partial[0].rank + 2) w -= 1;
      ScoreTingCandidate(ts, ts.single[0], w);
    }
    return;
  }
  tagMj rest[MJ_HAND_MAX];
  if (TakeSame(mj, n, 4, rest)) FindTingSplit(ts, rest, n - 4);
  if (TakeSame(mj, n, 3, rest)) FindTingSplit(ts, rest, n - 3);
  if (ts.nPairs + ts.nPartials < 2 && ts.nSingles < 2 && TakeSame(mj, n, 2, rest)) {
    ts.pair[ts.nPairs++] = mj[0];
    FindTingSplit(ts, rest, n - 2);
    ts.nPairs--;
  }
  if (TakeShun(mj, n, rest)) FindTingSplit(ts, rest, n - 3);
  // The partner is the first later tile one or two ranks up, and at most one partial is taken.
  if (ts.nPairs < 2 && ts.nPartials == 0 && ts.nSingles < 2) {
    for (int d = 1; d <= 2; d++) {
      int i = FindPartner(mj, n, d);
      if (i < 0) continue;
      Without(mj, n, 0, i, rest);
      ts.partial[0] = mj[0];
      ts.partial[1] = mj[i];
      ts.nPartials = 1;
      FindTingSplit(ts, rest, n - 2);
      ts.nPartials = 0;
    }
  }
  // A first single is allowed while the counts can still reach a leaf. A second single is allowed
  // only with no pair or partial.
  bool single = (ts.nSingles == 0 && ((ts.nPairs < 3 && ts.nPartials == 0) || (ts.nPairs < 2 && ts.nPartials < 2))) ||
                (ts.nSingles == 1 && ts.nPairs == 0 && ts.nPartials == 0);
  if (single) {
    ts.single[ts.nSingles++] = mj[0];
    FindTingSplit(ts, mj + 1, n - 1);
    ts.nSingles--;
  }
}

int CMjAi::GetTingFan(const CMjPlayer& p, const tagMj* mj, int n) const {
  if (n < 0) n = 0;
  if (n > MJ_HAND_MAX) n = MJ_HAND_MAX;
  int fan = 0;
  // Seven-pairs shape +3, all-pung shape +2, and one suit across the tiles and all melds +3.
  if (QiDuiShapeTing(mj, n)) fan += 3;
  if (PungRuns(mj, n)) fan += 2;
  if (n > 0) {
    bool oneSuit = true;
    for (int i = 0; i < n; i++)
      if (mj[i].suit != mj[0].suit) oneSuit = false;
    for (int i = 0; i < p.MeldCount(); i++)
      if (p.meld[i].mj.suit != mj[0].suit) oneSuit = false;
    if (oneSuit) fan += 3;
  }
  tagMj whole[kWholeMax];
  int nWhole = BuildWhole(p, mj, n, whole);
  // Each four of a kind adds 1, counted over the tiles and the melds' tiles together.
  fan += CountRunsOf(whole, nWhole, 4);
  if (fan == 0) fan = 1;
  // At least 1 and at most 4. One suit with the pung shape gives 5, capped to 4.
  if (fan > 4) fan = 4;
  return fan;
}
