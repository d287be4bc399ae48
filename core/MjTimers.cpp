// The game's timers: what each tick of each numbered timer does.
#include "core/Mj.h"
#include "platform/MessageQueue.h"
#include "platform/Random.h"
#include "log/Log.h"

void CMj::SetTimerMode(uint8_t mode) {
  nTimerMode = mode;
  uint32_t interval;
  switch (mode) {
    case 0:
      interval = 100;  // the deal
      break;
    case 3:
      interval = 500;  // a discard reaches the desk
      break;
    case 4:
      interval = 10;  // the dice
      break;
    default:
      interval = 50;
      break;
  }
  CMjTimer* t = GetTimer(TIMER_STEP);
  t->SetInterval(interval);
  t->Enable(true);
}

void CMj::StepFace(int seat) {
  CMjPlayer& p = player[seat];
  CMjTimer* t = p.pFaceTimer.get();
  pf::killTimer(hWnd, t->GetID());
  uint32_t interval;
  switch (p.bFace) {
    case 0:
      p.bFace = 11;
      interval = 100;
      break;
    case 11:
      p.bFace = 12;
      interval = 20;
      break;
    case 12:
      p.bFace = 13;
      interval = 20;
      break;
    case 1:
      p.bFace = 2;
      interval = 100;
      break;
    default:  // 13 and 2 come back to rest for a while
      p.bFace = 0;
      interval = static_cast<uint32_t>(pf::rand() % 2000 + 4000);
      break;
  }
  t->SetInterval(interval);
  t->Enable(true);
  // Over the logo and the screens that fill the frame no face shows: nothing to draw again.
  if (pView->ShowsTable(this)) Redraw();
}

void CMj::StepMenu() {
  RECT part;
  if (pMjScreens && pMjScreens->StepMenuLogo(&part)) Redraw(part);
}

void CMj::OnTimer(uint32_t id) {
  switch (id) {
    case TIMER_STEP:
      switch (nTimerMode) {
        case 0:
          DealStep();
          break;
        case 3:
          DiscardStep();
          break;
        case 4:
          DiceStep();
          break;
        default:
          GetTimer(TIMER_STEP)->Enable(false);
          break;
      }
      return;

    case TIMER_SHOW_HANDS:  // the 千里眼 item's ten seconds are over
      pf::killTimer(hWnd, TIMER_SHOW_HANDS);
      ShowAllHands(false);
      return;

    case TIMER_DISCARD_COUNTDOWN: {
      Log.Trace("GIVETIMER.");
      if (--nCountDown <= 0) {
        CMjPlayer& p = player[0];
        p.nSelect = p.bGot ? p.nMjCount : p.nMjCount - 1;
        if (bNetGame)
          NetDiscard();
        else
          HumanDiscard();
        GetTimer(TIMER_DISCARD_COUNTDOWN)->Enable(false);
      }
      Redraw();
      return;
    }

    case TIMER_ACTION_COUNTDOWN:
      Log.Trace("ACTIONTIMER.");
      if (--nCountDown <= 0) {
        if (bNetGame)
          SendNetAction(NET_ACT_PASS);
        else
          OnPass(0);
        GetTimer(TIMER_ACTION_COUNTDOWN)->Enable(false);
      }
      Redraw();
      return;

    case TIMER_BLINK:
      bBlink = !bBlink;
      return;

    case TIMER_CARET:
      nCaretPhase = (nCaretPhase + 1) % 4;
      if (pMjScreens && pMjScreens->BlinkCaret()) Redraw();
      return;

    case TIMER_KEEPALIVE:
      // The online game's keep-alive; no online game ever runs, so nothing goes out.
      SendNetSignal(NET_MSG_KEEPALIVE);
      return;

    case TIMER_CHECK_HU:
      CheckHuAfterDiscard();
      return;

    case TIMER_PENG:
      DoPeng();
      return;

    case TIMER_FACE + 1:
    case TIMER_FACE + 2:
    case TIMER_FACE + 3:
      StepFace(static_cast<int>(id - TIMER_FACE));
      return;

    case TIMER_WAIT:
    case TIMER_WAIT + 1:
    case TIMER_WAIT + 2:
    case TIMER_WAIT + 3:
      player[id - TIMER_WAIT].pWaitTimer->Enable(false);
      Redraw();
      return;

    case TIMER_ACTION:
    case TIMER_ACTION + 1:
    case TIMER_ACTION + 2:
    case TIMER_ACTION + 3:
      player[id - TIMER_ACTION].pActionTimer->Enable(false);
      player[id - TIMER_ACTION].bAction = 0;
      Redraw();
      return;

    case TIMER_COUNTDOWN:
      if (nHandState == 1 && nShownCountDown > 0) {
        --nShownCountDown;
        Redraw();
      }
      return;

    case TIMER_DICE_SETTLED: {  // the dice have settled: the dealer takes the first four tiles
      pf::killTimer(hWnd, TIMER_DICE_SETTLED);
      pView->ShowDice(0);
      Redraw();
      nDrawIndex = -1;
      nDealingSeat = nDealer;
      CMjPlayer& dealer = player[nDealer & 3];
      for (int i = 0; i < 4; ++i) {
        ++nDrawIndex;
        TakeFromWall();
        if (dealer.nMjCount < MJ_HAND_MAX) ++dealer.nMjCount;
      }
      dealer.SortMj();
      if (pMjSound) pMjSound->PlayEffect(5);
      Redraw();
      SetTimerMode(0);
      return;
    }

    case TIMER_FLIGHT: {  // a tile flies from the wall, one step a tick
      CMjTimer* t = GetTimer(TIMER_FLIGHT);
      t->Enable(false);
      if (!pView->StepFlight(60)) {
        Redraw();
        t->Enable(true);
        return;
      }
      pView->SetAnimKind(0);
      Redraw();
      AiAction();
      return;
    }

    case TIMER_LINK_PAGE:  // pages the link labels when there are more than two
      if (nLinkCount > 2 && nCurrentScene == SCENE_TABLE) {
        if (nLinkPage < 0 || nLinkPage > 4)
          nLinkPage = 0;
        else if (nLinkPage < nLinkCount / 2 - 1)
          ++nLinkPage;
        else
          nLinkPage = 0;
        for (int i = 0; i < nLinkCount; ++i) pLinkFlags[i]->bVisible = 0;
        for (int i = 2 * nLinkPage; i <= 2 * nLinkPage + 1 && i < nLinkCount; ++i) pLinkFlags[i]->bVisible = 1;
        Redraw();
      }
      return;

    case TIMER_KONG_PAY:  // the kong payment shows for fifty ticks
      if (++nGangAnim > 49) {
        nGangAnim = 0;
        pGangTimer->Enable(false);
      }
      Redraw();
      return;

    case TIMER_LOGO:
      if (bLogo) {
        if (++nLogoTicks > 20) bLogo = 0;
        Redraw();
      } else if (nCurrentScene == SCENE_MENU) {
        StepMenu();
      }
      return;

    default:
      // Seat 0's face timer, the unused one and any stale id: the timer is killed, nothing else.
      pf::killTimer(hWnd, id);
      return;
  }
}
