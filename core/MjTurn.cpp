// The turn: the draw, the human's choice or the computer's action, the discard and the end of a hand.
#include "core/Mj.h"
#include "platform/Clock.h"

namespace {

// The tiles under consideration of a seat, sorted for the win check: its hand and one more tile.
int HandPlus(const CMjPlayer& p, tagMj extra, tagMj* out) {
  // Copies the hand, puts the extra tile at index n and sorts all n+1 tiles. The caller's array
  // must hold n+1 tiles, which CanWinWith ensures by refusing a full hand.
  int n = p.HandCount();
  for (int i = 0; i < n; i++) out[i] = p.mjHand[i];
  out[n] = extra;
  SortMj(out, n + 1);
  return n + 1;
}

}  // namespace

// The human's turn begins, or what covered the table closed: no tile stays raised from before; the
// one under the pointer rises.
void CMj::ReplayHover() {
  player[0].nSelect = -1;
  // The stored pointer position is replayed, so the tile under the pointer rises without any mouse
  // movement.
  if (pMjScreens) pMjScreens->PointerMoved(*this, nMouseX, nMouseY);
}

void CMj::SoundEffect(int slot) {
  if (pMjSound) pMjSound->PlayEffect(slot);
}

void CMj::SpeakTile(int seat, tagMj mj) {
  // The voice follows the seat's bSex and bVoice. All three sound helpers do nothing when no sound
  // object is attached.
  if (pMjSound) pMjSound->PlayMjVoice(player[seat].bSex, player[seat].bVoice, mj);
}

void CMj::SpeakAction(int seat, int slot) {
  if (pMjSound) pMjSound->PlayActionVoice(player[seat].bSex, player[seat].bVoice, slot);
}

// Tests the hand plus mj on a sorted local copy and leaves the hand unchanged; a full hand answers
// false at once. The fan goes to *fan only when a pointer is given, and Discard passes null to get
// a plain yes or no.
bool CMj::CanWinWith(int seat, tagMj mj, int* fan) {
  CMjPlayer& p = player[seat];
  if (p.HandCount() >= MJ_HAND_MAX) return false;
  tagMj tiles[MJ_HAND_MAX + 1];
  int n = HandPlus(p, mj, tiles);
  int f = 0;
  bool ok = hu.CanHu(p, tiles, n, &f, nullptr);
  if (fan) *fan = f;
  return ok;
}

// Starts the current seat's turn. An nCurPlayer of -1, which is NextPlayer's answer once the hand
// is decided, ends the hand with no wall settlement. A nonzero noDraw skips the draw, as
// HumanDiscard does to let its chosen tile go through TurnAfterDraw.
void CMj::GiveMj(uint8_t noDraw) {
  if (nCurPlayer == -1) {
    EndHand(false);
    return;
  }
  bWonOnDiscard = 0;
  bRobDone = 0;
  bRobPending = 0;
  int seat = nCurPlayer;
  if (!noDraw) {
    // The index is raised before the read, so 107 is the last tile and 108 means the wall is
    // empty.
    nDrawIndex++;
    if (nDrawIndex > 107) {
      EndHand(true);
      return;
    }
    TakeFromWall();
    // While animating, the turn stops here. AiAction holds the two steps that remain after the
    // flight.
    if (bAnimate) {
      Redraw();
      pView->StartWallFlight(nLastStack, seat);
      pView->SetAnimKind(4);
      GetTimer(TIMER_FLIGHT)->Enable(true);
      return;
    }
    TakeDrawnTile(seat);
  }
  TurnAfterDraw(seat);
}

void CMj::AiAction() {
  // Does nothing while no seat 0 to 3 is in turn, for example at -1.
  if (nCurPlayer < 0 || nCurPlayer > 3) return;
  TakeDrawnTile(nCurPlayer);
  TurnAfterDraw(nCurPlayer);
}

void CMj::TakeDrawnTile(int seat) {
  CMjPlayer& p = player[seat];
  p.mjGot = IndexToMj(bWall[nDrawIndex]);
  mjDrawn = p.mjGot;
  // Only seat 0 gets a copy, placed just past its hand (or in the last slot when the hand is
  // full). Other seats keep the tile in mjGot until TurnAfterDraw adds it.
  if (seat == 0) p.mjHand[p.HandCount() < MJ_HAND_MAX ? p.HandCount() : MJ_HAND_MAX - 1] = p.mjGot;
  p.bGot = 1;
  p.nDrawCount++;
  if (seat == 0) Redraw();
  p.bPassHu = 0;  // the passed-win lock ends with the seat's own draw
}

// Only void-suit tiles may leave a hand that still holds one.
void CMj::RestrictToQue() {
  if (!bDingQue) return;
  CMjPlayer& p = player[0];
  int n = p.HandCount();
  bool holds = p.bGot && p.mjGot.suit == p.bQue;
  // Counts the drawn tile as well as the hand. Example: with bQue 1 and one tiao in the hand, only
  // that tiao stays selectable, plus the drawn slot if it is also a tiao.
  for (int i = 0; i < n; i++)
    if (p.mjHand[i].suit == p.bQue) holds = true;
  if (!holds) return;
  for (int i = 0; i < n; i++)
    if (p.mjHand[i].suit != p.bQue) p.bCanSelect[i] = 0;
  if (n < 15 && !(p.bGot && p.mjGot.suit == p.bQue)) p.bCanSelect[n] = 0;
  Redraw();
}

// Takes one of three paths. The human's first pass offers win and kong buttons and waits for
// input. The human's second pass, after HumanDiscard set bHumanPlayed, adds the drawn tile and
// discards. A computer seat adds its tile, may win or kong, and then lets the AI pick the discard.
void CMj::TurnAfterDraw(int seat) {
  CMjPlayer& p = player[seat];
  if (seat == 0 && !bHumanPlayed) {
    // The drawn tile's copy stands at position nMjCount.
    int n = p.HandCount();
    bool canHu = false;
    if (n < MJ_HAND_MAX) {
      tagMj tiles[MJ_HAND_MAX];
      for (int i = 0; i <= n; i++) tiles[i] = p.mjHand[i];
      SortMj(tiles, n + 1);
      int fan = 0;
      canHu = hu.CanHu(p, tiles, n + 1, &fan, nullptr);
    }
    tagMj t;
    // A kong is offered only while a replacement tile remains. It can be a concealed kong, the
    // drawn tile matching a pung, an exposed kong on the drawn tile, or an added kong.
    bool canGang = nDrawIndex < 107 && (p.FindAnGang(&t) || p.IsPengMj(p.mjGot) || p.CanMingGang(p.mjGot) ||
                                      p.FindJiaGang(&t));
    pBtnHu->bEnabled = canHu ? 1 : 0;
    bHuOffered = canHu;
    pBtnGang->bEnabled = canGang ? 1 : 0;
    pBtnPeng->bEnabled = 0;
    if (canGang || canHu) {
      SoundEffect(3);
      ShowClaimButtons(true);
      pBtnGuo->bEnabled = (!(canHu && nDrawIndex >= 104)) ? 1 : 0;  // the last four tiles: the win must be taken
    }
    // bHumanCanPlay is what HumanDiscard requires.
    bHumanCanPlay = 1;
    Redraw();
    ReplayHover();
    RestrictToQue();
    if (pMjScreens) pMjScreens->FlashGameWindow(hWnd);
    return;
  }
  if (seat == 0) {
    bHumanCanPlay = 0;
    bHumanPlayed = 0;
    // The drawn tile joins the hand only now. mjPlay was chosen in HumanDiscard, and PlayChosenMj
    // removes it inside Discard.
    if (p.bGot && p.HandCount() < MJ_HAND_MAX) p.mjHand[p.nMjCount++] = p.mjGot;
    p.bGot = 0;
    bNoDraw = 0;
    p.SortMj();
    Discard(seat);
    return;
  }
  // A set bNoDraw means no tile was drawn this turn, so nothing is added and no self-drawn win is
  // tested.
  if (!bNoDraw && p.HandCount() < MJ_HAND_MAX) p.mjHand[p.nMjCount++] = p.mjGot;
  p.SortMj();
  Redraw();
  pf::sleepMs(80);
  p.bGot = 0;
  if (!bNoDraw) {
    int fan = 0;
    if (hu.CanHu(p, p.mjHand, p.HandCount(), &fan, nullptr)) {
      AiZiMo(seat, fan);
      return;
    }
  }
  // Kongs are tried only with a replacement tile left, a chosen void suit, and a drawn tile
  // outside that suit.
  if (nDrawIndex < 107 && p.bQueChosen && p.bAiQue != p.mjGot.suit) {
    tagMj t;
    if (p.FindAnGang(&t)) {
      // mjGot now holds the concealed kong's kind before WantGang is asked.
      p.mjGot = t;
      if (ai.WantGang(p, t)) {
        bNoDraw = 0;
        DoGang(seat);
        return;
      }
    }
    if (!bNoDraw && p.IsPengMj(p.mjGot) && ai.WantGang(p, p.mjGot)) {
      bNoDraw = 0;
      DoGang(seat);
      return;
    }
  }
  bNoDraw = 0;
  ai.nPlayersIn = CountActivePlayers();
  // Discard then plays p.mjPlay and falls back to the first hand tile if the seat does not hold
  // it.
  ai.SelectPlayMj(p, nSeen, 108 - nDrawIndex, bWall, nDrawIndex);
  Discard(seat);
}

// Records and announces the discard, then decides who reacts. A hidden discard skips all claims.
// If the human is among the seats able to win on it, the human's win check takes over. Otherwise
// the human's claim check runs, and if nobody reacts the claim timer runs.
void CMj::Discard(int seat) {
  CMjPlayer& p = player[seat];
  if (!p.HasMj(p.mjPlay)) p.mjPlay = p.mjHand[0];  // a tile not in the hand falls back to the first
  mjLastPlay = p.mjPlay;
  if (IsValidMj(mjLastPlay)) nSeen[mjLastPlay.suit][mjLastPlay.rank]++;
  CMjPlayer& human = player[0];
  // The copy goes into the slot a drawn tile's copy would use.
  if (seat != 0 && human.HandCount() < MJ_HAND_MAX) human.mjHand[human.HandCount()] = mjLastPlay;
  ai.nPlayersIn = CountActivePlayers();
  p.PlayChosenMj();
  SpeakTile(seat, mjLastPlay);
  p.bFace = 0;
  Redraw();
  if (seat != 0) {
    // The timer is disabled before it is restarted, so each computer discard shows the face for a
    // full 600 ms.
    p.pFaceTimer->Enable(false);
    p.bFace = 1;
    p.pFaceTimer->SetInterval(600);
    p.pFaceTimer->Enable(true);
  }
  // The desk step reads the discarder, also for a hidden discard that nobody may claim.
  nDiscarder = seat;
  if (p.bHideNext) {
    SetTimerMode(3);
    return;
  }
  nDiscardWinner = -1;
  bWonOnDiscard = 0;
  for (int s = 0; s < 4; s++)
    if (s != seat && !player[s].bHu && CanWinWith(s, mjLastPlay, nullptr)) bWonOnDiscard = 1;
  if (seat != 0 && !human.bHu) {
    if (bWonOnDiscard) {
      if (CanWinWith(0, mjLastPlay, nullptr)) {
        CheckHuAfterDiscard();
        return;
      }
    } else if (CheckClaims(0)) {
      SoundEffect(3);
      return;
    }
  }
  StartClaimTimer();
}

void CMj::HumanDiscard() {
  CMjPlayer& p = player[0];
  // The discard is refused while the claim buttons are up, since pBtnGuo is visible then.
  if (nHandState != 1 || !bHumanCanPlay || p.nSelect < 0 || pBtnGuo->bVisible) return;
  int n = p.HandCount();
  int sel = p.nSelect;
  if (sel > n || sel >= 15 || !p.bCanSelect[sel]) return;
  // Index n is the drawn tile's slot, which is usable only while bGot is set.
  if (sel == n && !p.bGot) return;
  p.mjPlay = sel == n ? p.mjGot : p.mjHand[sel];
  bHumanPlayed = 1;
  p.nSelect = -1;
  p.bPlayed = 0;
  for (int i = 0; i <= n && i < 15; i++) p.bCanSelect[i] = 1;
  if (nChoosePhase == 2) EndExchange();  // marks on this hand mean nothing on the next turn
  Redraw();
  // GiveMj(1) skips the draw and takes TurnAfterDraw's second path.
  GiveMj(1);
}

void CMj::DiscardStep() {
  // The timer is disabled first so it cannot fire again during the blocking flight loop below.
  GetTimer(TIMER_STEP)->Enable(false);
  if (nDiscarder < 0 || nDiscarder > 3) return;
  CMjPlayer& p = player[nDiscarder];
  p.bPlayed = 0;
  p.bGangDraw = 0;  // a discard laid on the desk ends the kong's claim to 杠上炮
  pView->PutDeskTile(p, nDiscarder, p.mjPlay);
  if (bAnimate) {
    pView->SetDeskFlag(p.nDeskCol, p.nDeskRow, 0);
    Redraw();
    pView->StartDiscardFlight(nDiscarder, p.nDeskCol, p.nDeskRow, p.mjPlay, player);
    pView->SetAnimKind(3);
    Redraw();
    while (!pView->StepFlight(30)) Redraw();
    pView->SetAnimKind(0);
    pView->SetDeskFlag(p.nDeskCol, p.nDeskRow, 1);
  }
  SoundEffect(1);
  if (p.nOutCount >= 0 && p.nOutCount < MJ_OUT_MAX) p.mjOut[p.nOutCount++] = p.mjPlay;
  if (p.bHideNext) {
    if (p.nDeskCol >= 0 && p.nDeskCol < 20 && p.nDeskRow >= 0 && p.nDeskRow < 20)
      bHiddenDesk[p.nDeskCol][p.nDeskRow] = 1;
    p.bHideNext = 0;
    Redraw();
  }
  // A result of -1 makes GiveMj end the hand.
  nCurPlayer = NextPlayer();
  GiveMj(0);
}

int CMj::NextPlayer() {
  int won = 0;
  for (int s = 0; s < 4; s++)
    if (player[s].bHu) won++;
  // The hand is decided at three winners under bBrood, and at the first winner otherwise.
  if (bBrood ? won >= 3 : won >= 1) return -1;
  if (nCurPlayer < 0 || nCurPlayer > 3) return -1;
  // Moves nCurPlayer itself. Example: with seat 2 in turn and seat 3 already won, the result is 0.
  for (int k = 0; k < 3; k++) {
    nCurPlayer = (nCurPlayer + 1) % 4;
    if (!player[nCurPlayer].bHu) return nCurPlayer;
  }
  return -1;
}

void CMj::EndHand(bool wallEmpty) {
  nHandState = 2;
  GetTimer(TIMER_SHOW_HANDS)->Enable(false);
  pView->SetShowHands(1);
  // Clearing bGot keeps the human's drawn copy out of the shown hand.
  player[0].bGot = 0;
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = player[s];
    if (p.bHu) {
      // The winning tile goes back into the hand so the shown hand is complete.
      if (p.HandCount() < MJ_HAND_MAX) p.mjHand[p.nMjCount++] = p.mjHu;
      p.SortMj();
    }
  }
  if (wallEmpty) SettleHand();
  OnHandDone();
  if (pMjScreens) pMjScreens->ShowScoreSheet();
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = player[s];
    // Every tile left in a hand is counted into nSeen, so one kind can reach more than four once
    // the hand is over.
    for (int i = 0; i < p.HandCount(); i++)
      if (IsValidMj(p.mjHand[i])) nSeen[p.mjHand[i].suit][p.mjHand[i].rank]++;
  }
  if (player[0].nHandResult >= 0) SoundEffect(8);
}

// A computer seat's self-drawn win; the drawn tile has joined its hand.
void CMj::AiZiMo(int seat, int fan) {
  CMjPlayer& p = player[seat];
  // The first winner of the game becomes the dealer.
  if (!bFirstHu) {
    nDealer = seat;
    bFirstHu = 1;
  }
  bNoDraw = 0;
  p.bHu = 1;
  SpeakAction(seat, 30);
  ShowAction(seat, 3);
  // The drawn tile leaves the hand as mjHu, and EndHand puts it back.
  p.DeleteMj(p.mjGot);
  p.mjHu = p.mjGot;
  Redraw();
  if (bZimoJia) fan++;
  if (p.bGangDraw) {
    p.bGangShangHua = 1;
    fan = CapFan(fan + 2);
  }
  PayZiMo(seat, fan);
  nCurPlayer = NextPlayer();
  GiveMj(0);
}

// A self-drawn win is paid by everybody still in, but after an exposed kong by its discarder alone.
void CMj::PayZiMo(int seat, int fan) {
  CMjPlayer& p = player[seat];
  // After a kong's replacement draw with a valid nGangFrom, that seat alone pays, nPaySeat names
  // it, and bZiMo stays 0.
  if (!(p.bGangDraw && p.nGangFrom >= 0 && p.nGangFrom <= 3)) {
    PayChips(seat, GetMultiplier(fan), 1, -1, 1);
    p.bZiMo = 1;
  } else {
    PayChips(seat, GetMultiplier(fan), 0, p.nGangFrom, 1);
    PayChips(p.nGangFrom, 2, 0, seat, 1);
    p.nPaySeat = p.nGangFrom;
    p.bZiMo = 0;
  }
}

void CMj::OnHuButton(int seat) {
  if (seat != 0 || nHandState != 1) return;
  // Outside the human's turn, the button claims the last discard.
  if (nCurPlayer != 0) {
    HumanWinOnDiscard();
    return;
  }
  CMjPlayer& p = player[0];
  ShowClaimButtons(false);
  bHuOffered = 0;
  int n = p.HandCount();
  if (n >= MJ_HAND_MAX) return;
  tagMj tiles[MJ_HAND_MAX + 1];
  for (int i = 0; i <= n; i++) tiles[i] = p.mjHand[i];
  SortMj(tiles, n + 1);
  int fan = 0;
  // The win is checked again on the hand plus the drawn copy; a failed check returns with the
  // buttons already hidden.
  if (!hu.CanHu(p, tiles, n + 1, &fan, nullptr)) return;
  SpeakAction(0, 30);
  if (!bFirstHu) {
    nDealer = 0;
    bFirstHu = 1;
  }
  bHumanCanPlay = 0;
  p.bHu = 1;
  // mjHand[n] is the drawn copy. It lies outside the counted hand, so nothing has to be deleted.
  p.mjHu = p.mjHand[n];
  if (p.bGangDraw) {
    p.bGangShangHua = 1;
    fan = CapFan(fan + 2);
  }
  if (bZimoJia) fan++;
  PayZiMo(0, fan);
  // bGangDraw is cleared after payment so it does not carry into later turns.
  p.bGangDraw = 0;
  nCurPlayer = NextPlayer();
  GiveMj(0);
}
