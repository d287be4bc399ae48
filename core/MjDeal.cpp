// A new game, a new hand, the shuffle, the dice and the deal, and the void-suit choice after it.
#include <cstring>
#include <string>

#include "core/Mj.h"
#include "platform/Random.h"

namespace {
// The first stack of each seat's side of the wall.
const int kSideStart[4] = {0, 41, 27, 14};
}  // namespace

// Resets every seat to 10000 coins and the dealer to seat 0, then starts the first hand with
// NewHand.
void CMj::NewGame() {
  pView->LoadRoomBackground();
  nGameMode = 1;
  GetTimer(TIMER_CHECK_HU)->Enable(false);
  GetTimer(TIMER_PENG)->Enable(false);
  for (int s = 0; s < 4; s++) player[s].nCoins = 10000;
  for (int s = 1; s < 4; s++) pView->LoadAvatar(s, player[s].nCharacter + 1);
  nDealer = 0;
  // The opponents go by their characters' names.
  for (int s = 1; s < 4; s++)
    if (player[s].nCharacter < MJ_CHARACTER_COUNT) {
      std::memset(player[s].szName, 0, sizeof(player[s].szName));
      std::strcpy(player[s].szName, MjCharacters[player[s].nCharacter].szName);
    }
  for (int s = 0; s < 4; s++) player[s].bSex = (s == 0 || s == 2) ? 1 : 0;
  player[0].bVoice = 0;
  player[3].bVoice = 0;
  NewHand();
}

void CMj::NewHand() {
  GetTimer(TIMER_PENG)->Enable(false);
  GetTimer(TIMER_CHECK_HU)->Enable(false);
  // A hand starts only if every seat has coins left; the first seat at zero or below is named in
  // the game-over message.
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = player[s];
    if (p.nCoins > 0) continue;
    if (pMjScreens) pMjScreens->ShowMessage(std::string(p.szName) + "已经输光啦,游戏结束");
    return;
  }
  bQuePhase = 0;
  ClearTurnState();
  bFirstHu = 0;
  nCurPlayer = -1;
  nHandDealer = nDealer;
  nHandState = 1;
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = player[s];
    p.Reset();
    pView->InitDeskCursor(p, s);
    p.bFace = 0;
    p.pFaceTimer->SetInterval(4000 + 500 * s);
    p.pFaceTimer->Enable(true);
  }
  // Each of the 54 wall stacks starts with two tiles; TakeFromWall lowers these counts.
  std::memset(bStack, 2, sizeof(bStack));
  CMjPlayer& human = player[0];
  human.nItemExchange = human.nItemShow = human.nItemHide = 1;
  pView->LoadTableTiles();
  std::memset(nSeen, 0, sizeof(nSeen));
  std::memset(bHiddenDesk, 0, sizeof(bHiddenDesk));
  pView->ClearDesk();
  Redraw();
  pf::srandFromTime();
  // Rolled before Shuffle, which reads both dice to pick where the wall starts.
  nDie1 = pf::rand() % 6 + 1;
  nDie2 = pf::rand() % 6 + 1;
  Shuffle();
  pView->StartDiceRoll(nDealer, nDie1 - 1, nDie2 - 1);
  pView->SetAnimKind(2);
  pView->ShowDice(1);
  Redraw();
  SoundEffect(0);
  SetTimerMode(4);
}

void CMj::Shuffle() {
  pf::srandFromTime();
  // a and b lie in 17..36, so a hand makes 289 to 1296 random swaps.
  int a = pf::rand() % 20 + 17;
  int b = pf::rand() % 20 + 17;
  int swaps = a * b;
  // Dice 3 and 5 with dealer 0 give side (7 % 4 + 0) % 4 = 3, so nWallStart = 14 + 3 = 17.
  int side = ((nDie1 + nDie2 - 1) % 4 + nDealer) % 4;
  nWallStart = kSideStart[side] + (nDie1 < nDie2 ? nDie1 : nDie2);
  // Starting from bWallCopy and storing back into it means each hand reshuffles the previous
  // hand's order.
  std::memcpy(bWall, bWallCopy, sizeof(bWall));
  for (int k = 0; k < swaps; k++) {
    int i = pf::rand() % 108;
    int j = pf::rand() % 108;
    uint8_t t = bWall[i];
    bWall[i] = bWall[j];
    bWall[j] = t;
  }
  std::memcpy(bWallCopy, bWall, sizeof(bWall));
  LayOutHands();
}

// The hands take their tiles at once; the deal that follows only shows them being taken.
void CMj::LayOutHands() {
  nDrawIndex = -1;
  nDealingSeat = nDealer;
  // Seat s takes bWall[4r + s] as tile r, so tiles 0 to 51 go out round by round from seat 0;
  // nMjCount stays 0 for DealStep to raise.
  for (int r = 0; r < 13; r++)
    for (int s = 0; s < 4; s++) {
      nDrawIndex++;
      player[s].mjHand[r] = IndexToMj(bWall[nDrawIndex]);
    }
  player[nDealer].mjHand[13] = IndexToMj(bWall[52]);
  nDrawIndex = -1;
}

void CMj::TakeFromWall() {
  if (nDrawIndex < 0 || nDrawIndex > 107) return;
  // With nWallStart 17, positions 4 and 5 fall on stack 19, and position 80 gives 57, which wraps
  // to stack 3.
  int stack = nDrawIndex / 2 + nWallStart;
  if (stack >= 54) stack -= 54;
  if (stack < 0 || stack >= 54) return;
  if (bStack[stack] > 0) bStack[stack]--;
  nLastStack = stack;
}

void CMj::DiceStep() {
  GetTimer(TIMER_STEP)->Enable(false);
  if (pView->StepDiceRoll()) {
    pView->SetAnimKind(0);
    Redraw();
    GetTimer(TIMER_DICE_SETTLED)->Enable(true);
  } else {
    Redraw();
    SetTimerMode(4);
  }
}

void CMj::DealStep() {
  GetTimer(TIMER_STEP)->Enable(false);
  nDealingSeat = (nDealingSeat + 1) % 4;
  CMjPlayer& p = player[nDealingSeat];
  auto take = [&] {
    nDrawIndex++;
    TakeFromWall();
    p.nMjCount++;
  };
  // Three rounds of four tiles end at position 47; then each seat takes one and the dealer two,
  // ending at 52 wherever the dealer sits in that round.
  if (nDrawIndex < 47) {
    for (int k = 0; k < 4; k++) take();
  } else if (nDealingSeat != nDealer) {
    take();
  } else {
    take();
    take();
    // The dealer's count drops back to 13 and mjHand[13], laid out as bWall[52], becomes the drawn
    // tile.
    p.nMjCount--;
    p.mjGot = p.mjHand[p.nMjCount];
    p.bGot = 1;
  }
  // Sorts only the first nMjCount tiles, so those not yet dealt keep their laid-out places.
  p.SortMj();
  SoundEffect(5);
  Redraw();
  if (nDrawIndex < 52) {
    SetTimerMode(0);
    return;
  }
  for (int s = 0; s < 4; s++) {
    player[s].SortMj();
    player[s].ChooseQue();
  }
  Redraw();
  nCurPlayer = nDealer;
  bNoDraw = 0;
  ai.bAvoidQue = bDingQue;
  hu.SetRefuseQue(bDingQue);
  // With the void-suit rule on, play waits for the human's OnQueButton; otherwise the dealer's
  // turn starts here.
  if (bDingQue) {
    bQuePhase = 1;
    for (int s = 0; s < 4; s++) {
      player[s].CountSuits();
      ai.SelectDingQue(player[s]);
    }
    Redraw();
    return;
  }
  GiveMj(1);
}

// The void-suit buttons: 0 万, 1 条, 2 筒. The dealer then plays first.
void CMj::OnQueButton(int suit) {
  if (!bQuePhase || suit < 0 || suit > 2) return;
  player[0].bQue = static_cast<uint8_t>(suit);
  bQuePhase = 0;
  nHandState = 1;
  GiveMj(1);
}
