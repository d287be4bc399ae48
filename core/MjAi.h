#pragma once
#include <cstdint>

#include "core/Hu.h"
#include "core/MjPlayer.h"
#include "core/Tiles.h"

// The game's seen-tile table: copies every seat can see (discards and shown melds), by suit 0..2
// and rank 1..9; index 0 of each suit is unused.
typedef uint32_t MjSeenTable[3][10];

// One state of the split search: what has been taken so far and the tiles not yet split.
struct tagUnStructured {
  tagMj mjPair[8];
  tagMj mjPartial[8][2];
  tagMj mjSingle[14];
  int32_t nPairCount, nPartialCount, nSingleCount;
  tagMj mjRest[16];
  int32_t nRestCount;
};

// The computer player. One object answers for the three computer seats in turn: every call gets
// the seat's record and answers one question. Built on the win checker's split tests.
//
// Before each discard choice the game sets nPlayersIn; at each deal it copies the DingQue rule
// into bAvoidQue. SelectPlayMj is then given the seen table, the tiles left in the wall (108 minus
// the draw index), the wall itself (108 wall indices) and the draw index.
class CMjAi : public CHu {
 public:
  CMjAi();

  // Void suit, plans and claims.
  uint8_t SelectDingQue(CMjPlayer& player);
  bool WantPeng(CMjPlayer& player, tagMj mj);
  bool WantGang(CMjPlayer& player, tagMj mj);
  bool HasThreeSuits(const CMjPlayer& player) const;
  bool IsTing(const CMjPlayer& player) const;
  // The hand of 3n + 1 tiles is ready; fan gets what it would win with (rule switches aside).
  bool CountFan(const CMjPlayer& player, int* fan) const;
  bool PlayQiDui(CMjPlayer& player, const MjSeenTable seen);
  bool PlayDuiDuiHu(CMjPlayer& player, const MjSeenTable seen);
  bool WantDuiDuiHu(CMjPlayer& player);
  int CountPairs(const CMjPlayer& player) const;
  int CountTriplets(const CMjPlayer& player) const;

  // The discard: writes the seat's mjPlay, always a tile of its hand (when it holds any).
  void SelectPlayMj(CMjPlayer& player, const MjSeenTable seen, int nLeft, const uint8_t* wall,
                    int nDrawIndex);
  bool WantTingPai(CMjPlayer& player, const MjSeenTable seen, const uint8_t* wall, int nDrawIndex);
  bool SelectSingleMj(CMjPlayer& player, const tagMj* list, int n, const MjSeenTable seen);
  // Over a hand of 3n + 2 sorted tiles: some discard leaves a ready hand; mjChosen gets the one
  // with the most live waits and fan. bestScore is the score to beat, and gets the best one's.
  bool FindTingPlay(const CMjPlayer& player, const tagMj* mj, int n, const MjSeenTable seen,
                    int* bestScore);
  int GetTingFan(const CMjPlayer& player, const tagMj* mj, int n) const;
  // The split search over the seat's hand: 1 mjChosen = mjBest, 2 mjChosen = mjSecond, 0 none.
  int GetBestWay(const CMjPlayer& player, const MjSeenTable seen);
  void EvalWay2(const CMjPlayer& player, const MjSeenTable seen, const tagUnStructured& s);
  void EvalWay5(const CMjPlayer& player, const MjSeenTable seen, const tagUnStructured& s);
  void EvalWay8(const CMjPlayer& player, const MjSeenTable seen, const tagUnStructured& s);
  void EvalWay11(const CMjPlayer& player, const MjSeenTable seen, const tagUnStructured& s);
  bool GetSplitPlay(const tagMj* mj, int n, tagMj* out);
  tagMj GetPlayMj() const { return mjChosen; }

  // Copies of the tile nobody can see and the seat does not hold, 0 to 4.
  int GetUnseenCount(const CMjPlayer& player, tagMj mj, const MjSeenTable seen) const;
  int GetUnseenScore(const CMjPlayer& player, tagMj mj, const MjSeenTable seen) const;
  // Live tiles that complete the partial sequence a, b (a the lower).
  int GetPartialUnseen(const CMjPlayer& player, tagMj a, tagMj b, const MjSeenTable seen) const;

  tagMj mjBest, mjSecond;
  int32_t nBestScore, nSecondScore;
  tagMj mjChosen;
  int32_t nMjLeft;
  int32_t nPlayersIn;
  uint8_t bAvoidQue;

  // The most states the split search's stack can hold: each step takes at least one tile and
  // leaves at most five siblings waiting.
  static constexpr int kStackMax = 1 + 5 * MJ_HAND_MAX;
  int32_t nStackPeak;  // the most states the last split search held at once (above kStackMax: one was lost)

 private:
  struct TingSearch;
  struct SplitSearch;
  void FindTingSplit(TingSearch& ts, const tagMj* mj, int n);
  void ScoreTingCandidate(TingSearch& ts, tagMj candidate, int wait);
  void SearchSplit(SplitSearch& ss, const tagMj* mj, int n);
  bool ChooseIsolated(CMjPlayer& player, const tagMj* list, int n, int gap);
  void ChooseByNeighbours(CMjPlayer& player, const tagMj* list, int n, const MjSeenTable seen,
                          bool reseed);
  bool CountFanOf(const CMjPlayer& player, const tagMj* mj, int n, int* fan) const;
};
