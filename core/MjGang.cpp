// Kongs: exposed, concealed and added, the replacement draw, and the robbing of the human's added kong.
#include "core/Mj.h"
#include "platform/Clock.h"

// The steps every kong begins with; the meld itself follows.
void CMj::BeginGang(int seat, tagMj mj, int seen, int from) {
  CMjPlayer& p = player[seat];
  ShowClaimButtons(false);
  bHuOffered = 0;
  p.bPassHu = 0;
  if (IsValidMj(mj)) nSeen[mj.suit][mj.rank] += seen;
  SpeakAction(seat, 28);
  p.bGangDraw = 1;  // marks the replacement draw and the discard after it
  p.nGangFrom = from;
  ShowAction(seat, 2);
  Redraw();
}

// After the meld: the seat draws its replacement tile.
void CMj::EndGang(int seat) {
  nCurPlayer = seat;
  bHumanPlayed = 0;
  GiveMj(0);
}

// Three in hand and the discard of the seat on turn.
bool CMj::DoExposedGang(int seat) {
  CMjPlayer& p = player[seat];
  int d = nCurPlayer;
  tagMj mj = mjLastPlay;
  if (d == seat || d < 0 || d > 3 || !p.CanGang(mj)) return false;
  CMjPlayer& dp = player[d];
  BeginGang(seat, mj, 3, d);
  if (bAnimate) {
    dp.bPlayed = 0;
    Redraw();
    FlyClaimedTile(d, seat, mj);
  }
  dp.bPlayed = 0;
  dp.bGangDraw = 0;
  p.DeleteMjN(mj, 3);
  if (p.nMeldCount < MJ_MELD_MAX) p.meld[p.nMeldCount++] = tagMeld{mj, 4};
  Redraw();
  if (bRain) {
    PayChips(seat, 2, 0, d, 2);
    Redraw();
  }
  EndGang(seat);
  return true;
}

void CMj::DoGang(int seat) {
  if (seat < 0 || seat > 3) return;
  CMjPlayer& p = player[seat];
  if (DoExposedGang(seat)) return;
  if (nCurPlayer != seat) return;
  tagMj mj;
  if (p.FindAnGang(&mj)) {
    BeginGang(seat, mj, 4, -1);
    if (bRain) PayChips(seat, 2, 1, -1, 2);
    p.bPlayed = 0;
    p.DeleteMjN(mj, 4);
    if (p.nMeldCount < MJ_MELD_MAX) p.meld[p.nMeldCount++] = tagMeld{mj, 4};
    p.SortMj();
    Redraw();
  } else if (p.FindJiaGang(&mj)) {
    BeginGang(seat, mj, 1, -1);
    if (bRain) PayChips(seat, 1, 1, -1, 2);
    p.bPlayed = 0;
    for (int m = 0; m < p.MeldCount(); m++)
      if (p.meld[m].nCount == 3 && IsSameMj(p.meld[m].mj, mj)) {
        p.meld[m].nCount = 4;
        break;
      }
    p.DeleteMj(mj);
    p.SortMj();
  } else {
    return;
  }
  EndGang(seat);
}

void CMj::DoHumanGang(int seat, tagMj mj) {
  if (seat != 0) return;
  CMjPlayer& p = player[0];
  if (DoExposedGang(0)) return;
  if (nCurPlayer != 0) return;
  if (p.CountMjWithGot(mj) == 4) {
    BeginGang(0, mj, 4, -1);
    if (bRain) PayChips(0, 2, 1, -1, 2);
    p.bPlayed = 0;
    if (p.bGot && p.HandCount() < MJ_HAND_MAX) p.mjHand[p.nMjCount++] = p.mjGot;
    p.bGot = 0;
    p.DeleteMjN(mj, 4);
    if (p.nMeldCount < MJ_MELD_MAX) p.meld[p.nMeldCount++] = tagMeld{mj, 4};
    p.SortMj();
    Redraw();
    EndGang(0);
    return;
  }
  if (!p.IsPengMj(mj)) return;
  bool inHand = p.HasMj(mj) || (p.bGot && IsSameMj(p.mjGot, mj));
  if (!inHand) return;

  // An added kong may be robbed by every computer seat that wins with its tile.
  int robber = -1;
  for (int s = 1; s <= 3; s++) {
    CMjPlayer& r = player[s];
    int fan = 0;
    if (r.bHu || !CanWinWith(s, mj, &fan)) continue;
    robber = s;
    bRobDone = 1;
    if (!bFirstHu) {
      nDealer = s;
      bFirstHu = 1;
    }
    p.bPlayed = 0;
    SpeakAction(s, 29);
    ShowAction(s, 3);
    ShowAction(0, 4);
    Redraw();
    FlyClaimedTile(0, s, mj);
    Redraw();
    r.bHu = 1;
    r.bZiMo = 0;
    r.nPaySeat = 0;
    r.mjHu = mj;
    Redraw();
    pf::sleepMs(200);
    SpeakAction(0, 31);
    PayChips(s, GetMultiplier(CapFan(fan + 1)), 0, 0, 1);
    r.bAction = 0;
    p.bAction = 0;
  }
  if (robber >= 0) {
    if (p.bGot && IsSameMj(p.mjGot, mj)) {
      p.bGot = 0;
    } else {
      p.DeleteMj(mj);
      if (p.bGot && p.HandCount() < MJ_HAND_MAX) p.mjHand[p.nMjCount++] = p.mjGot;
      p.bGot = 0;
      p.SortMj();
    }
    Redraw();
    nCurPlayer = robber;
    nCurPlayer = NextPlayer();
    GiveMj(0);
    return;
  }
  nSeen[mj.suit][mj.rank] += 1;
  SpeakAction(0, 28);
  p.bGangDraw = 1;
  p.nGangFrom = -1;
  ShowAction(0, 2);
  Redraw();
  if (bRain) PayChips(0, 1, 1, -1, 2);
  p.bPlayed = 0;
  for (int m = 0; m < p.MeldCount(); m++)
    if (p.meld[m].nCount == 3 && IsSameMj(p.meld[m].mj, mj)) {
      p.meld[m].nCount = 4;
      break;
    }
  if (p.bGot && p.HandCount() < MJ_HAND_MAX) p.mjHand[p.nMjCount++] = p.mjGot;
  p.bGot = 0;
  p.DeleteMj(mj);
  p.SortMj();
  EndGang(0);
}

// The 杠 button: on another seat's discard the exposed kong; on the human's own turn the one
// candidate, or the choice among several. During the choice, a click on a candidate makes it.
void CMj::OnGangButton() {
  if (nHandState != 1) return;
  CMjPlayer& p = player[0];
  if (nCurPlayer != 0) {
    MakeHumanGang();
    return;
  }
  if (p.bGangChoosing) {
    // Only the raised tile can be the choice, and only when it is a candidate; any other click
    // leaves the choice open.
    int count = p.HandCount();
    int sel = p.nSelect;
    if (sel < 0 || sel > count || sel >= 15 || !p.bCanSelect[sel]) return;
    if (sel == count && !p.bGot) return;
    tagMj chosen = sel == count ? p.mjGot : p.mjHand[sel];
    int n = p.GetGangList();
    if (!HasMj(p.mjGangList, n, chosen)) return;
    p.mjGangChoice = chosen;
    MakeHumanGang();
    return;
  }
  int n = p.GetGangList();
  if (n == 0) {
    OnPass(0);
    return;
  }
  if (n == 1) {
    p.mjGangChoice = p.mjGangList[0];
    MakeHumanGang();
    return;
  }
  p.bGangChoosing = 1;
  nCountDown = 10;
  nShownCountDown = 10;
  p.nSelect = -1;  // a tile raised before the choice must not pick a kong by itself
  int count = p.HandCount();
  for (int i = 0; i <= count && i < 15; i++) p.bCanSelect[i] = 0;
  for (int k = 0; k < n; k++) {
    bool found = false;
    for (int i = 0; i < count && !found; i++)
      if (IsSameMj(p.mjHand[i], p.mjGangList[k])) {
        p.bCanSelect[i] = 1;
        found = true;
      }
    if (!found && p.bGot && IsSameMj(p.mjGot, p.mjGangList[k]) && count < 15) p.bCanSelect[count] = 1;
  }
  pBtnHu->bEnabled = 0;
  bHuOffered = 0;  // a pass now passes a kong, not a win
  pBtnGang->bEnabled = 0;
  pBtnPeng->bEnabled = 0;
  pButtonFlags[22]->bEnabled = 0;
  pBtnGuo->bEnabled = 1;
  Redraw();
}

// Carries out the human's kong with the tile chosen.
void CMj::MakeHumanGang() {
  CMjPlayer& p = player[0];
  p.bGangChoosing = 0;
  int count = p.HandCount();
  for (int i = 0; i <= count && i < 15; i++) p.bCanSelect[i] = 1;
  ShowClaimButtons(false);
  Redraw();
  bHumanCanPlay = 0;
  DoHumanGang(0, p.mjGangChoice);
}
