// Claims on a discard: wins, several on one tile, the human's offer, pungs and passes.
#include "core/Mj.h"

// A computer seat that plans turns down cheap wins: below 3 fans on a one-suit plan, below 2
// while it goes for all pungs.
bool CMj::DeclinesWin(int seat, int fan) {
  // Seats without a plan, and any seat with bAiPlan unset, never decline.
  CMjPlayer& p = player[seat];
  if (!p.bAiPlan) return false;
  if (p.bPlanOneSuit && fan < 3) return true;
  return ai.WantDuiDuiHu(p) && fan < 2;
}

// Blocks until the flight ends, redrawing after each step of 30. Note the argument order: receiver
// first.
void CMj::FlyClaimedTile(int from, int to, tagMj mj) {
  pView->StartClaimFlight(to, from, mj);
  pView->SetAnimKind(3);
  Redraw();
  while (!pView->StepFlight(30)) Redraw();
  pView->SetAnimKind(0);
}

void CMj::ShowAction(int seat, uint8_t action) {
  CMjPlayer& p = player[seat];
  p.bAction = action;
  p.pActionTimer->Enable(true);
}

// Computer wins are settled first, then the human's offer, then computer gangs, wins and pungs.
void CMj::CheckHuAfterDiscard() {
  GetTimer(TIMER_CHECK_HU)->Enable(false);
  int d = nCurPlayer;
  if (d < 0 || d > 3) return;
  CMjPlayer& dp = player[d];
  tagMj mj = mjLastPlay;
  // Reset for each discard, so a win from an earlier tile cannot move the turn.
  bWonOnDiscard = 0;
  nDiscardWinner = -1;
  // Every computer seat that can win and does not decline wins on the same tile. nDiscardWinner
  // ends as the last of them in seat order.
  for (int s = 1; s <= 3; s++) {
    if (s == d || player[s].bHu) continue;
    int fan = 0;
    if (CanWinWith(s, mj, &fan) && !DeclinesWin(s, fan)) AiWinOnDiscard(s, d, fan);
  }
  CMjPlayer& human = player[0];
  if (bWonOnDiscard) {
    // Only the win is offered to the human. Passing is allowed only while the draw index is below
    // 104.
    if (d != 0 && !human.bHu && CanWinWith(0, mj, nullptr)) {
      SoundEffect(3);
      pBtnPeng->bEnabled = 0;
      pBtnGang->bEnabled = 0;
      pBtnHu->bEnabled = 1;
      bHuOffered = 1;
      pBtnGuo->bEnabled = (nDrawIndex < 104) ? 1 : 0;
      ShowClaimButtons(true);
      Redraw();
      return;
    }
    // No human win is pending, so the turn goes to the seat after the last winner.
    dp.bGangDraw = 0;
    nCurPlayer = nDiscardWinner;
    nCurPlayer = NextPlayer();
    GiveMj(0);
    return;
  }
  // The human's claims are checked before any computer gang or pung. An offer waits for a button.
  if (d != 0 && !human.bHu && CheckClaims(0)) {
    SoundEffect(3);
    return;
  }
  dp.bGangDraw = 0;  // a later win on this tile is no 杠上炮
  for (int s = 1; s <= 3; s++) {
    if (s == d || player[s].bHu) continue;
    CMjPlayer& p = player[s];
    // A gang needs the draw index below 107, so a replacement draw remains.
    if (nDrawIndex < 107 && p.CanGang(mj) && ai.WantGang(p, mj)) {
      DoGang(s);
      return;
    }
    int fan = 0;
    if (CanWinWith(s, mj, &fan)) {
      if (DeclinesWin(s, fan)) continue;  // a seat that turns the win down does not pung either
      AiWinShort(s, d, fan);
      return;
    }
    if (ai.WantPeng(p, mj)) {
      ClaimPeng(s);
      return;
    }
  }
  // Nobody claimed the tile.
  SetTimerMode(3);
}

void CMj::AiWinOnDiscard(int s, int d, int fan) {
  CMjPlayer& p = player[s];
  CMjPlayer& dp = player[d];
  tagMj mj = mjLastPlay;
  bWonOnDiscard = 1;
  nDiscardWinner = s;
  // The first winner of the hand becomes the next dealer.
  if (!bFirstHu) {
    nDealer = s;
    bFirstHu = 1;
  }
  dp.bPlayed = 0;
  SpeakAction(s, 29);
  ShowAction(s, 3);
  ShowAction(d, 4);
  Redraw();
  FlyClaimedTile(d, s, mj);
  Redraw();
  p.bHu = 1;
  p.bZiMo = 0;
  p.nPaySeat = d;
  p.mjHu = mj;
  Redraw();
  SpeakAction(d, 31);
  // A discard made after a gang draw costs one more fan, capped by CapFan.
  if (dp.bGangDraw) {
    p.bGangShangPao = 1;
    fan = CapFan(fan + 1);
  }
  // The turn does not move here; CheckHuAfterDiscard or OnPass moves it after all winners.
  PayChips(s, GetMultiplier(fan), 0, d, 1);
}

// The win of a computer seat found while looking for claims; the turn moves on at once.
void CMj::AiWinShort(int s, int d, int fan) {
  CMjPlayer& p = player[s];
  CMjPlayer& dp = player[d];
  if (!bFirstHu) {
    nDealer = s;
    bFirstHu = 1;
  }
  dp.bPlayed = 0;
  p.bHu = 1;
  p.bZiMo = 0;
  p.nPaySeat = d;
  SpeakAction(d, 29);
  ShowAction(s, 3);
  ShowAction(d, 4);
  p.mjHu = mjLastPlay;
  Redraw();
  PayChips(s, GetMultiplier(fan), 0, d, 1);
  p.bAction = 0;
  dp.bAction = 0;
  nCurPlayer = s;
  nCurPlayer = NextPlayer();
  GiveMj(0);
}

// Clears every button and the offer first, so nothing carries over from the last discard.
uint8_t CMj::CheckClaims(int seat) {
  CMjPlayer& p = player[seat];
  pBtnHu->bEnabled = 0;
  pBtnGang->bEnabled = 0;
  pBtnPeng->bEnabled = 0;
  pBtnGuo->bEnabled = 0;
  bHuOffered = 0;
  tagMj mj = mjLastPlay;
  // With DingQue on, a tile of the seat's void suit cannot be punged or ganged. The win check
  // ignores this rule.
  bool notQue = !(bDingQue && mj.suit == p.bQue);
  bool peng = p.CanPeng(mj) && notQue;
  bool gang = nDrawIndex < 107 && p.CanGang(mj) && notQue;
  bool canHu = CanWinWith(seat, mj, nullptr);
  pBtnPeng->bEnabled = peng ? 1 : 0;
  pBtnGang->bEnabled = gang ? 1 : 0;
  pBtnHu->bEnabled = canHu ? 1 : 0;
  bHuOffered = canHu;
  bool any = peng || gang || canHu;
  if (any) {
    // A win offered among the last draws cannot be passed.
    pBtnGuo->bEnabled = (!(canHu && nDrawIndex >= 104)) ? 1 : 0;
    ShowClaimButtons(true);
  }
  Redraw();
  return any;
}

void CMj::ClaimPeng(int seat) {
  if (seat < 0 || seat > 3) return;
  CMjPlayer& p = player[seat];
  ShowClaimButtons(false);
  bHuOffered = 0;
  ShowAction(seat, 1);
  // The action shows even if the pung is no longer possible.
  if (!p.CanPeng(mjLastPlay)) return;
  SpeakAction(seat, 27);
  // Claiming a pung clears the seat's passed-win mark.
  p.bPassHu = 0;
  Redraw();
  nPengSeat = seat;
  // The human pungs at once. A computer seat pungs through TIMER_PENG after 500.
  if (seat == 0) {
    DoPeng();
  } else {
    GetTimer(TIMER_PENG)->SetInterval(500);
    GetTimer(TIMER_PENG)->Enable(true);
  }
}

void CMj::DoPeng() {
  int c = nPengSeat;
  GetTimer(TIMER_PENG)->Enable(false);
  int d = nCurPlayer;
  if (c < 0 || c > 3 || d < 0 || d > 3 || c == d) return;
  CMjPlayer& p = player[c];
  CMjPlayer& dp = player[d];
  tagMj mj = mjLastPlay;
  if (bAnimate) {
    dp.bPlayed = 0;
    FlyClaimedTile(d, c, mj);
  } else {
    Redraw();
  }
  dp.bPlayed = 0;
  dp.bGangDraw = 0;
  p.DeleteMjN(mj, 2);
  if (p.nMeldCount < MJ_MELD_MAX) p.meld[p.nMeldCount++] = tagMeld{mj, 3};
  Redraw();
  // Only the two tiles taken from the hand are added to the seen table.
  nSeen[mj.suit][mj.rank] += 2;
  Redraw();
  if (c != 0) {
    bNoDraw = 1;
    nCurPlayer = c;
    GiveMj(1);
    return;
  }
  // The human now holds 13 and a drawn tile, so that any of the 14 may go.
  p.nMjCount--;
  // The last hand slot becomes the got tile and leaves nMjCount.
  p.mjGot = p.mjHand[p.nMjCount];
  p.bGot = 1;
  bNoDraw = 1;
  nCurPlayer = 0;
  bHumanCanPlay = 1;
  ReplayHover();
  RestrictToQue();
  Redraw();
}

void CMj::HumanWinOnDiscard() {
  CMjPlayer& p = player[0];
  int d = nCurPlayer;
  ShowClaimButtons(false);
  bHuOffered = 0;
  int fan = 0;
  // Rechecks the seat, the state and the win, since the button could be pressed late.
  if (d < 1 || d > 3 || p.bHu || !CanWinWith(0, mjLastPlay, &fan)) return;
  CMjPlayer& dp = player[d];
  tagMj mj = mjLastPlay;
  SpeakAction(0, 29);
  if (!bFirstHu) {
    nDealer = 0;
    bFirstHu = 1;
  }
  bHumanCanPlay = 0;
  dp.bPlayed = 0;
  ShowAction(d, 4);
  ShowAction(0, 3);
  Redraw();
  Redraw();
  FlyClaimedTile(d, 0, mj);
  Redraw();
  p.bHu = 1;
  p.mjHu = mj;
  SpeakAction(d, 31);
  if (dp.bGangDraw) {
    p.bGangShangPao = 1;
    fan = CapFan(fan + 1);
  }
  PayChips(0, GetMultiplier(fan), 0, d, 1);
  p.bZiMo = 0;
  p.nPaySeat = d;
  // Cleared after the payment, so the gang bonus applies once.
  dp.bGangDraw = 0;
  nCurPlayer = 0;
  nCurPlayer = NextPlayer();
  GiveMj(0);
}

void CMj::OnPass(int seat) {
  if (seat != 0 || nHandState != 1) return;
  CMjPlayer& p = player[0];
  p.bGangChoosing = 0;
  int n = p.HandCount();
  // Makes every slot selectable again, the got slot at index n included.
  for (int i = 0; i <= n && i < 15; i++) p.bCanSelect[i] = 1;
  ShowClaimButtons(false);
  bool offered = bHuOffered || pBtnHu->bEnabled;
  bHuOffered = 0;
  // A passed win is noted with its fan. The check uses the hand's n tiles plus the entry in slot
  // n.
  if (offered && n < MJ_HAND_MAX) {
    tagMj tiles[MJ_HAND_MAX + 1];
    for (int i = 0; i <= n; i++) tiles[i] = p.mjHand[i];
    SortMj(tiles, n + 1);
    int fan = 0;
    if (hu.CanHu(p, tiles, n + 1, &fan, nullptr)) {
      p.bPassHu = 1;
      p.nPassHuFan = fan;
    }
  }
  int d = nCurPlayer;
  // A computer won on the tile, so the turn goes to the seat after the last winner.
  if (bWonOnDiscard) {
    if (d >= 0 && d <= 3) {
      player[d].bPlayed = 0;
      player[d].bGangDraw = 0;
    }
    Redraw();
    nCurPlayer = nDiscardWinner;
    nCurPlayer = NextPlayer();
    GiveMj(0);
    return;
  }
  if (d != 0) {
    // Another seat discarded, so play goes on through DiscardStep.
    DiscardStep();
    return;
  }
  // Still the human's own turn: the void-suit rule holds for the discard that follows.
  RestrictToQue();
  Redraw();
}
