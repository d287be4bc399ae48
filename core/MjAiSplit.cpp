// The computer player's split searches: the scored depth-first search over an explicit stack, and
// the plain enumeration that picks a tile when nothing else has.
#include <cstring>

#include "core/MjAi.h"
#include "core/MjAiTiles.h"

using namespace mjai;

namespace {

// The leaf shapes the evaluators score (pairs, partials, singles); a state that cannot grow into
// one of them is not kept.
constexpr Shape kScored[] = {{1, 0, 3}, {0, 2, 1}, {0, 1, 3}, {4, 0, 0}, {3, 1, 0}, {3, 0, 2}, {2, 2, 0},
                             {2, 1, 2}, {2, 0, 4}, {1, 3, 0}, {1, 2, 2}, {0, 3, 2}};

int KeyOf(const tagUnStructured& s) { return (s.nPairCount + s.nPartialCount) * 2 + s.nSingleCount; }

// The leaves the plain enumeration records, as (pairs and partials together, 0, singles).
constexpr Shape kRecorded[] = {{1, 0, 3}, {2, 0, 1}, {4, 0, 0}};

}  // namespace

int CMjAi::GetBestWay(const CMjPlayer& p, const MjSeenTable seen) {
  mjBest = mjSecond = tagMj{0, 0};
  nBestScore = nSecondScore = 0;

  tagUnStructured stack[kStackMax];
  int top = 0;
  nStackPeak = 1;
  tagUnStructured& start = stack[top++];
  std::memset(&start, 0, sizeof(start));
  start.nRestCount = CopyHand(p, start.mjRest);

  auto push = [&](const tagUnStructured& child) {
    if (!CanReach(kScored, child.nPairCount, child.nPartialCount, child.nSingleCount, child.nRestCount, false))
      return;
    // Depth-first with at most five siblings left behind per tile taken: never full. Were it
    // full, the state would be dropped and the peak would say so.
    if (top == kStackMax) {
      nStackPeak = kStackMax + 1;
      return;
    }
    stack[top++] = child;
    if (top > nStackPeak) nStackPeak = top;
  };

  while (top > 0) {
    tagUnStructured s = stack[--top];
    if (s.nRestCount == 0) {
      switch (KeyOf(s)) {
        case 2: EvalWay2(p, seen, s); break;
        case 5: EvalWay5(p, seen, s); break;
        case 8: EvalWay8(p, seen, s); break;
        case 11: EvalWay11(p, seen, s); break;
        default: break;
      }
      continue;
    }
    if (s.nSingleCount >= 5 || s.nPartialCount >= 4) continue;

    const tagMj* mj = s.mjRest;
    int n = s.nRestCount;
    tagUnStructured c;
    auto child = [&](int taken) {
      c = s;
      c.nRestCount = n - taken;
      return &c.mjRest[0];
    };
    if (TakeSame(mj, n, 3, child(3))) push(c);
    if (TakeShun(mj, n, child(3))) push(c);
    if (TakeSame(mj, n, 2, child(2))) {
      c.mjPair[c.nPairCount++] = mj[0];
      push(c);
    }
    for (int d = 1; d <= 2; d++) {
      int i = FindPartner(mj, n, d);
      if (i < 0) continue;
      Without(mj, n, 0, i, child(2));
      c.mjPartial[c.nPartialCount][0] = mj[0];
      c.mjPartial[c.nPartialCount][1] = mj[i];
      c.nPartialCount++;
      push(c);
    }
    std::memcpy(child(1), mj + 1, sizeof(tagMj) * (n - 1));
    c.mjSingle[c.nSingleCount++] = mj[0];
    push(c);
  }

  if (nBestScore >= 1) {
    mjChosen = mjBest;
    return 1;
  }
  if (nSecondScore >= 1) {
    mjChosen = mjSecond;
    return 2;
  }
  return 0;
}

void CMjAi::EvalWay2(const CMjPlayer&, const MjSeenTable, const tagUnStructured&) {}

void CMjAi::EvalWay11(const CMjPlayer&, const MjSeenTable, const tagUnStructured&) {}

namespace {

// Scores of one leaf, with the weakest of each kind (the first of equals).
struct Leaf {
  const CMjAi& ai;
  const CMjPlayer& p;
  const uint32_t (*seen)[10];
  const tagUnStructured& s;

  int U(tagMj t) const { return ai.GetUnseenCount(p, t, seen); }
  int PairScore(int i) const { return ai.GetUnseenScore(p, s.mjPair[i], seen); }
  int PartialScore(int i) const { return ai.GetPartialUnseen(p, s.mjPartial[i][0], s.mjPartial[i][1], seen); }
  int Pairs() const {
    int t = 0;
    for (int i = 0; i < s.nPairCount; i++) t += PairScore(i);
    return t;
  }
  int Partials() const {
    int t = 0;
    for (int i = 0; i < s.nPartialCount; i++) t += PartialScore(i);
    return t;
  }
  int WeakestSingle() const {
    int w = 0;
    for (int i = 1; i < s.nSingleCount; i++)
      if (U(s.mjSingle[i]) < U(s.mjSingle[w])) w = i;
    return w;
  }
  int WeakestPair() const {
    int w = 0;
    for (int i = 1; i < s.nPairCount; i++)
      if (PairScore(i) < PairScore(w)) w = i;
    return w;
  }
  int WeakestPartial() const {
    int w = 0;
    for (int i = 1; i < s.nPartialCount; i++)
      if (PartialScore(i) < PartialScore(w)) w = i;
    return w;
  }
  // The singles other than the weakest.
  int OtherSingles(int w) const {
    int t = 0;
    for (int i = 0; i < s.nSingleCount; i++)
      if (i != w) t += U(s.mjSingle[i]);
    return t;
  }
  // The partial's tile with fewer live copies, the first when equal.
  tagMj PartialTile(int i) const {
    return U(s.mjPartial[i][1]) < U(s.mjPartial[i][0]) ? s.mjPartial[i][1] : s.mjPartial[i][0];
  }
};

void Keep(int score, tagMj mj, int32_t& stored, tagMj& kept) {
  if (score > stored) {
    stored = score;
    kept = mj;
  }
}

}  // namespace

void CMjAi::EvalWay5(const CMjPlayer& p, const MjSeenTable seen, const tagUnStructured& s) {
  Leaf l{*this, p, seen, s};
  int P = s.nPairCount, Q = s.nPartialCount, S = s.nSingleCount;
  if (P == 1 && Q == 0 && S == 3) {
    int w = l.WeakestSingle();
    Keep(l.PairScore(0) + l.OtherSingles(w), s.mjSingle[w], nBestScore, mjBest);
  } else if (P == 0 && Q == 2 && S == 1) {
    Keep(l.Partials(), s.mjSingle[0], nBestScore, mjBest);
  } else if (P == 0 && Q == 1 && S == 3) {
    int w = l.WeakestSingle();
    Keep(l.PartialScore(0) + l.OtherSingles(w), s.mjSingle[w], nBestScore, mjBest);
  }
}

void CMjAi::EvalWay8(const CMjPlayer& p, const MjSeenTable seen, const tagUnStructured& s) {
  Leaf l{*this, p, seen, s};
  int P = s.nPairCount, Q = s.nPartialCount, S = s.nSingleCount;
  if (P == 4 && Q == 0 && S == 0) {
    int w = l.WeakestPair();
    Keep(l.Pairs() - l.PairScore(w), s.mjPair[w], nBestScore, mjBest);
  } else if (P == 3 && Q == 1 && S == 0) {
    Keep(l.Pairs(), l.PartialTile(0), nBestScore, mjBest);
  } else if (P == 3 && Q == 0 && S == 2) {
    Keep(l.Pairs(), s.mjSingle[l.WeakestSingle()], nBestScore, mjBest);
  } else if (P == 2 && Q == 2 && S == 0) {
    int w = l.PartialScore(1) < l.PartialScore(0) ? 1 : 0;
    Keep(l.Pairs() + l.Partials(), l.PartialTile(w), nBestScore, mjBest);
  } else if (P == 2 && Q == 1 && S == 2) {
    Keep(l.Pairs() + l.Partials(), s.mjSingle[l.WeakestSingle()], nBestScore, mjBest);
  } else if (P == 2 && Q == 0 && S == 4) {
    Keep(l.Pairs(), s.mjSingle[l.WeakestSingle()], nBestScore, mjBest);
  } else if (P == 1 && Q == 3 && S == 0) {
    int w = l.WeakestPartial();
    Keep(l.Pairs() + l.Partials() - l.PartialScore(w), l.PartialTile(w), nSecondScore, mjSecond);
  } else if (P == 1 && Q == 2 && S == 2) {
    Keep(l.Pairs() + l.Partials(), s.mjSingle[l.WeakestSingle()], nSecondScore, mjSecond);
  } else if (P == 0 && Q == 3 && S == 2) {
    Keep(l.Partials(), s.mjSingle[l.WeakestSingle()], nSecondScore, mjSecond);
  }
}

// The plain enumeration: every split, no limits; records the first leaf of each kind that helps.
struct CMjAi::SplitSearch {
  tagMj pair[MJ_HAND_MAX / 2];
  int nPairs;
  tagMj partial[MJ_HAND_MAX / 2][2];
  int nPartials;
  tagMj single[MJ_HAND_MAX];
  int nSingles;
  tagMj first, second;
  bool hasFirst, hasSecond, done;
};

bool CMjAi::GetSplitPlay(const tagMj* mj, int n, tagMj* out) {
  if (n < 0 || n > MJ_HAND_MAX) return false;
  tagMj tiles[MJ_HAND_MAX];
  std::memcpy(tiles, mj, sizeof(tagMj) * n);
  SortMj(tiles, n);
  SplitSearch ss{};
  SearchSplit(ss, tiles, n);
  if (ss.hasFirst && HasMj(tiles, n, ss.first)) {
    *out = ss.first;
    return true;
  }
  if (ss.hasSecond && HasMj(tiles, n, ss.second)) {
    *out = ss.second;
    return true;
  }
  return false;
}

// Only two kinds of leaf record anything: key 5 holding a pair or partial, and key 8 of four pairs
// and partials. A path that can reach neither is not followed, and the first key-5 leaf settles
// the answer.
void CMjAi::SearchSplit(SplitSearch& ss, const tagMj* mj, int n) {
  int groups = ss.nPairs + ss.nPartials, key = groups * 2 + ss.nSingles;
  if (ss.done || !CanReach(kRecorded, groups, 0, ss.nSingles, n, true)) return;
  if (n == 0) {
    if (key == 5 && groups >= 1) {
      ss.first = ss.single[0];
      ss.hasFirst = true;
      ss.done = true;
    } else if (key == 8 && groups == 4) {
      tagMj t = ss.nSingles > 0 ? ss.single[0] : ss.nPartials > 0 ? ss.partial[0][0] : ss.pair[0];
      if (ss.nPairs == 0 && !ss.hasSecond) {
        ss.second = t;
        ss.hasSecond = true;
      } else if (ss.nPairs > 0 && !ss.hasFirst) {
        ss.first = t;
        ss.hasFirst = true;
      }
    }
    return;
  }
  tagMj rest[MJ_HAND_MAX];
  if (TakeSame(mj, n, 4, rest)) SearchSplit(ss, rest, n - 4);
  if (TakeSame(mj, n, 3, rest)) SearchSplit(ss, rest, n - 3);
  if (TakeShun(mj, n, rest)) SearchSplit(ss, rest, n - 3);
  if (TakeSame(mj, n, 2, rest)) {
    ss.pair[ss.nPairs++] = mj[0];
    SearchSplit(ss, rest, n - 2);
    ss.nPairs--;
  }
  for (int d = 1; d <= 2; d++) {
    int i = FindPartner(mj, n, d);
    if (i < 0) continue;
    Without(mj, n, 0, i, rest);
    ss.partial[ss.nPartials][0] = mj[0];
    ss.partial[ss.nPartials][1] = mj[i];
    ss.nPartials++;
    SearchSplit(ss, rest, n - 2);
    ss.nPartials--;
  }
  ss.single[ss.nSingles++] = mj[0];
  SearchSplit(ss, mj + 1, n - 1);
  ss.nSingles--;
}
