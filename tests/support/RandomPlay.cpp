#include "RandomPlay.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "HeadlessGame.h"
#include "ui/BitForm.h"

namespace mjtest {

uint64_t FromEnv(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  unsigned long long n = std::strtoull(v, &end, 10);
  return *end == '\0' ? n : fallback;
}

bool PlaySeat0(CMj& mj, PolicyRandom& rnd) {
  if (mj.nHandState != 1) return false;
  CMjPlayer& p = *mj.GetPlayer(0);
  if (mj.bQuePhase) {
    mj.OnQueButton(static_cast<int>(rnd.next(3)));
    return true;
  }
  MjButtonFlags* hu = mj.pBtnHu;
  MjButtonFlags* gang = mj.pBtnGang;
  MjButtonFlags* peng = mj.pBtnPeng;
  MjButtonFlags* guo = mj.pBtnGuo;
  if (guo->bVisible) {
    // A released claim button first disables the four, as the table does.
    bool canHu = hu->bVisible && hu->bEnabled;
    bool canGang = gang->bVisible && gang->bEnabled;
    bool canPeng = peng->bVisible && peng->bEnabled;
    bool canPass = guo->bEnabled;
    auto release = [&] { hu->bEnabled = gang->bEnabled = peng->bEnabled = guo->bEnabled = 0; };
    if (p.bGangChoosing) {
      // Pick one of the candidates by selecting it, as a hover does, then click.
      int n = p.HandCount();
      for (int i = 0; i <= n && i < 15; i++)
        if (p.bCanSelect[i]) {
          p.mjGangChoice = i == n ? p.mjGot : p.mjHand[i];
          p.nSelect = i;
          mj.OnGangButton();
          return true;
        }
      return false;
    }
    if (canHu) {
      release();
      mj.OnHuButton(0);
      return true;
    }
    if (canGang && rnd.next(3) != 0) {
      release();
      mj.OnGangButton();
      return true;
    }
    if (canPeng && rnd.next(2) != 0) {
      release();
      mj.ClaimPeng(0);
      return true;
    }
    if (canPass) {
      release();
      mj.OnPass(0);
      return true;
    }
    return false;
  }
  if (mj.bHumanCanPlay && mj.nCurPlayer == 0) {
    int n = p.HandCount();
    int allowed[15], k = 0;
    for (int i = 0; i <= n && i < 15; i++)
      if (p.bCanSelect[i] && (i < n || p.bGot)) allowed[k++] = i;
    if (k == 0) return false;
    p.nSelect = allowed[rnd.next(k)];
    mj.HumanDiscard();
    return true;
  }
  return false;
}

// The table in a line per seat, for a failure's message.
std::string Describe(CMj& mj) {
  auto tile = [](std::string& out, tagMj t) {
    out += static_cast<char>('0' + t.rank);
    out += t.suit >= 0 && t.suit <= 2 ? "wtb"[t.suit] : '?';
  };
  std::string out = "turn " + std::to_string(mj.nCurPlayer) + " draw " +
                    std::to_string(mj.nDrawIndex) + " state " + std::to_string(mj.nHandState) +
                    " last ";
  tile(out, mj.mjLastPlay);
  out += " discarder " + std::to_string(mj.nDiscarder) + " won-on-discard " +
         std::to_string(mj.bWonOnDiscard) + "\n";
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = mj.player[s];
    out += "  seat " + std::to_string(s) + ": ";
    for (int i = 0; i < p.HandCount(); i++) tile(out, p.mjHand[i]);
    out += " got ";
    if (p.bGot) tile(out, p.mjGot);
    out += " played ";
    if (p.bPlayed) tile(out, p.mjPlay);
    out += " hu ";
    if (p.bHu) tile(out, p.mjHu);
    if (p.bZiMo) out += " zimo";
    out += " melds";
    for (int m = 0; m < p.nMeldCount; m++) {
      out += ' ';
      tile(out, p.meld[m].mj);
      out += 'x';
      out += std::to_string(p.meld[m].nCount);
    }
    out += " out ";
    for (int i = 0; i < p.nOutCount; i++) tile(out, p.mjOut[i]);
    out += '\n';
  }
  return out;
}

// Seat 0 played by the computer player through the same buttons and discard: its void suit, its
// claims, its wins and its discard choice.
bool PlaySeat0Ai(CMj& mj) {
  if (mj.nHandState != 1) return false;
  CMjPlayer& p = mj.player[0];
  if (mj.bQuePhase) {
    mj.OnQueButton(p.bQue);  // the computer player chose it at the deal
    return true;
  }
  MjButtonFlags* hu = mj.pBtnHu;
  if (mj.pBtnGuo->bVisible) {
    bool canHu = hu->bVisible && hu->bEnabled;
    bool canGang = mj.pBtnGang->bVisible && mj.pBtnGang->bEnabled;
    bool canPeng = mj.pBtnPeng->bVisible && mj.pBtnPeng->bEnabled;
    for (MjButtonFlags* b : {mj.pBtnHu, mj.pBtnGang, mj.pBtnPeng, mj.pBtnGuo}) b->bEnabled = 0;
    tagMj t = mj.nCurPlayer == 0 ? p.mjGot : mj.mjLastPlay;
    if (p.bGangChoosing) {
      mj.OnPass(0);
    } else if (canHu) {
      mj.OnHuButton(0);
    } else if (canGang && mj.ai.WantGang(p, t)) {
      mj.OnGangButton();
    } else if (canPeng && mj.ai.WantPeng(p, t)) {
      mj.ClaimPeng(0);
    } else {
      mj.OnPass(0);
    }
    return true;
  }
  if (mj.bHumanCanPlay && mj.nCurPlayer == 0) {
    // The choice is made over the hand with the drawn tile in it, as for a computer seat.
    int n = p.HandCount();
    CMjPlayer& q = mj.player[0];
    tagMj saved[MJ_HAND_MAX];
    for (int i = 0; i < n; i++) saved[i] = q.mjHand[i];
    if (q.bGot && n < MJ_HAND_MAX) q.mjHand[q.nMjCount++] = q.mjGot;
    q.SortMj();
    mj.ai.nPlayersIn = mj.CountActivePlayers();
    mj.ai.SelectPlayMj(q, mj.nSeen, 108 - mj.nDrawIndex, mj.bWall, mj.nDrawIndex);
    tagMj play = q.mjPlay;
    q.nMjCount = n;
    for (int i = 0; i < n; i++) q.mjHand[i] = saved[i];
    if (q.bGot && n < MJ_HAND_MAX) q.mjHand[n] = q.mjGot;
    p.nSelect = -1;
    for (int i = 0; i <= n && i < 15; i++) {
      tagMj t = i == n ? p.mjGot : p.mjHand[i];
      if (p.bCanSelect[i] && (i < n || p.bGot) && t == play) {
        p.nSelect = i;
        break;
      }
    }
    for (int i = 0; i <= n && i < 15 && p.nSelect < 0; i++)
      if (p.bCanSelect[i] && (i < n || p.bGot)) p.nSelect = i;
    mj.HumanDiscard();
    return true;
  }
  return false;
}

void Invariants::Adopt(CMj& mj) {
  NewHand();
  for (int s = 0; s < 4; s++) {
    const CMjPlayer& p = mj.player[s];
    wasHu_[s] = p.bHu;
    huTile_[s] = p.mjHu;
    if (!p.bHu || !IsValidMj(p.mjHu) || p.nPaySeat < 0 || p.nPaySeat > 3 || p.nPaySeat == s) continue;
    // Each later winner on the same discard holds the same tile again.
    for (int t = 0; t < s; t++) {
      const CMjPlayer& q = mj.player[t];
      if (q.bHu && q.nPaySeat == p.nPaySeat && q.mjHu == p.mjHu) {
        shared_[p.mjHu.suit][p.mjHu.rank]++;
        break;
      }
    }
  }
}

std::string Invariants::Check(CMj& mj) {
  std::string err;
  int64_t coins = 0;
  for (int s = 0; s < 4; s++) coins += mj.GetPlayer(s)->nCoins;
  if (coins != coinTotal_) err += "coins sum to " + std::to_string(coins) + "; ";
  if (mj.nHandState == 0) return err;

  // Wins: a seat wins once. New wins on another's tile are grouped by the discard they took (its
  // discarder and tile); every winner after the first in a group holds the same tile.
  struct Group {
    int from;
    tagMj tile;
    int winners;
  };
  Group groups[4];
  int groupCount = 0;
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = *mj.GetPlayer(s);
    if (wasHu_[s] && !p.bHu) err += "seat " + std::to_string(s) + " lost its win; ";
    if (wasHu_[s] && p.bHu && !(p.mjHu == huTile_[s]))
      err += "seat " + std::to_string(s) + " won again; ";
    if (!wasHu_[s] && p.bHu && !p.bZiMo && !p.bGangShangHua) {
      if (p.nPaySeat < 0 || p.nPaySeat > 3 || p.nPaySeat == s)
        err += "seat " + std::to_string(s) + " won on a discard of seat " +
               std::to_string(p.nPaySeat) + "; ";
      int g = 0;
      while (g < groupCount && !(groups[g].from == p.nPaySeat && groups[g].tile == p.mjHu)) g++;
      if (g == groupCount) groups[groupCount++] = Group{p.nPaySeat, p.mjHu, 0};
      groups[g].winners++;
    }
  }
  // The human's 胡 on the discard that computer seats won a message earlier shares it too.
  bool pendingWon = false;
  for (int g = 0; g < groupCount; g++) {
    if (!IsValidMj(groups[g].tile)) continue;
    bool joins = humanPending_ && groups[g].from == pendingFrom_ && groups[g].tile == pendingTile_;
    pendingWon = pendingWon || joins;
    shared_[groups[g].tile.suit][groups[g].tile.rank] += groups[g].winners - 1 + (joins ? 1 : 0);
  }
  // The human is offered 胡 on a discard that computer seats have won: on the last discard of
  // this message, or still on the one offered before.
  bool offered = mj.pBtnHu->bVisible && mj.pBtnHu->bEnabled && mj.bWonOnDiscard && !pendingWon;
  bool onNewGroup = false;
  for (int g = 0; g < groupCount; g++)
    onNewGroup = onNewGroup || (groups[g].from == mj.nCurPlayer && groups[g].tile == mj.mjLastPlay);
  bool stillPending =
      humanPending_ && pendingFrom_ == mj.nCurPlayer && pendingTile_ == mj.mjLastPlay;
  humanPending_ = offered && (onNewGroup || stillPending);
  pendingFrom_ = mj.nCurPlayer;
  pendingTile_ = mj.mjLastPlay;
  for (int s = 0; s < 4; s++) {
    wasHu_[s] = mj.player[s].bHu;
    huTile_[s] = mj.player[s].mjHu;
  }
  if (mj.nHandState == 2 || skipTiles_) return err;

  int count[3][10] = {};
  int total = 0;
  auto add = [&](tagMj t, const char* where) {
    if (!IsValidMj(t)) {
      err += std::string("bad tile in ") + where + "; ";
      return;
    }
    count[t.suit][t.rank]++;
    total++;
  };
  int from = mj.nDrawIndex + 1 < 0 ? 0 : mj.nDrawIndex + 1;
  if (mj.GetTimer(TIMER_FLIGHT)->IsEnabled()) from--;  // the drawn tile is still flying from the wall
  // During the deal the hands are laid out already; their counts grow as the tiles are taken.
  bool dealing = mj.nCurPlayer == -1 && !mj.bQuePhase;
  for (int i = dealing ? 53 : from; i < MJ_WALL_SIZE; i++) add(IndexToMj(mj.bWall[i]), "the wall");
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = *mj.GetPlayer(s);
    int n = p.nMjCount;
    if (n < 0 || n > MJ_HAND_MAX) {
      err += "hand count " + std::to_string(n) + "; ";
      continue;
    }
    int held = dealing ? (s == mj.nDealer ? 14 : 13) : n;
    for (int i = 0; i < held; i++) add(p.mjHand[i], "a hand");
    if (!dealing && p.bGot && !p.bHu) add(p.mjGot, "a drawn tile");
    for (int m = 0; m < p.nMeldCount; m++) {
      if (p.meld[m].nCount != 3 && p.meld[m].nCount != 4) err += "meld count; ";
      for (int c = 0; c < p.meld[m].nCount; c++) add(p.meld[m].mj, "a meld");
    }
    for (int i = 0; i < p.nOutCount; i++) add(p.mjOut[i], "the discards");
    if (p.bPlayed) add(p.mjPlay, "a discard in play");
    if (p.bHu) add(p.mjHu, "a winning tile");
    if (!p.bHu && !dealing && !mj.bQuePhase) {
      // A seat still in holds 3n + 1 tiles, one more while it is to play.
      int tiles = n + 3 * p.nMeldCount + ((p.bGot) ? 1 : 0);
      if (tiles != 13 && tiles != 14)
        err += "seat " + std::to_string(s) + " holds " + std::to_string(tiles) + "; ";
    }
  }
  for (int suit = 0; suit < 3; suit++)
    for (int rank = 1; rank <= 9; rank++)
      if (count[suit][rank] - shared_[suit][rank] != 4)
        err += "kind " + std::to_string(rank) + "wtb"[suit] + " counted " +
               std::to_string(count[suit][rank]) + "; ";
  return err;
}

std::string PlayHand(HeadlessGame& g, PolicyRandom& rnd, const Seat0Policy& seat0,
                     const std::function<bool()>& until, uint32_t maxMs) {
  CMj& mj = g.mj();
  bool ended = g.Run(
      [&] {
        for (;;) {
          if (until ? until() : mj.nHandState != 1) return true;
          if (!(seat0 ? seat0(mj, rnd) : PlaySeat0(mj, rnd))) return false;
          g.Verify();
        }
      },
      maxMs);
  if (!ended)
    return "stalled: seat on turn " + std::to_string(mj.nCurPlayer) + ", draw index " +
           std::to_string(mj.nDrawIndex) + "\n" + Describe(mj);
  return g.firstError;
}

RandomHandsResult PlayRandomHands(HeadlessGame& g, const RandomHands& play) {
  RandomHandsResult r;
  CMj& mj = g.mj();
  PolicyRandom rnd(play.seed);
  auto fail = [&](const std::string& what) {
    r.error =
        "seed " + std::to_string(play.seed) + ", hand " + std::to_string(r.hands) + ": " + what;
    return r;
  };
  auto until = [&] {
    bool over = mj.nHandState != 1;
    if (play.stopAt && (over || g.HumanToAct()) && play.stopAt()) r.stopped = true;
    return over || r.stopped;
  };
  bool newGame = !play.handsOnly;
  while (r.hands < play.hands) {
    if (newGame) {
      if (play.beforeGame) play.beforeGame(mj, rnd);
      bShowMessage = 0;
      mj.NewGame();
      r.games++;
      newGame = false;
    } else if (play.handsOnly) {
      for (int s = 0; s < 4; s++)
        if (mj.player[s].nCoins == 0) mj.player[s].nCoins = 10000;
      mj.NewHand();
    }
    if (play.beforeHand) play.beforeHand(mj, rnd);
    g.invariants.NewHand();
    std::string err = PlayHand(g, rnd, play.seat0, until);
    if (!err.empty()) return fail(err);
    if (r.stopped) return r;
    if (mj.nHandState != 2) return fail("the hand ended in state " + std::to_string(mj.nHandState));
    r.hands++;
    if (play.afterHand) play.afterHand(mj);
    if (play.handsOnly) continue;
    nCurrentScene = SCENE_TABLE;  // the score sheet closed, as the next hand's button does
    mj.NewHand();
    if (bShowMessage) newGame = true;  // a seat is broke: the game is over
    else if (mj.nHandState != 1) return fail("the next hand did not start");
  }
  return r;
}

}  // namespace mjtest
