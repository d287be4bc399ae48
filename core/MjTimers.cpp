// The game's timers: what each tick of each numbered timer does.
#include "core/Mj.h"
#include "platform/MessageQueue.h"
#include "platform/Random.h"
#include "shell/Log.h"
#include "shell/Net.h"
#include "ui/DxEdit.h"
#include "ui/DxSound.h"
#include "ui/Forms.h"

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
  CMjTimer* t = GetTimer(1);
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
  if (mjDraw.ShowsTable(this)) Redraw();
}

void CMj::StepMenu() {
  CModeForm* menu = pModeForm;
  if (!menu) return;
  menu->nTick = 0;  // the step threshold is one tick
  ++menu->nFrame;
  if (menu->nFrame < 12) {
    Redraw();
    return;
  }
  menu->nFrame = 11;
  ++menu->nHold;
  if (menu->nHold < 12) return;  // the last frame holds without a redraw
  menu->bLogoPhase = 0;
  menu->nFrame = 0;
  menu->nHold = 0;
  Redraw();
}

void CMj::OnTimer(uint32_t id) {
  switch (id) {
    case 1:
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
          GetTimer(1)->Enable(false);
          break;
      }
      return;

    case 2:  // the 千里眼 item's ten seconds are over
      pf::killTimer(hWnd, 2);
      ShowAllHands(false);
      return;

    case 3: {
      Log.Trace("GIVETIMER.");
      if (--nCountDown <= 0) {
        CMjPlayer& p = player[0];
        p.nSelect = p.bGot ? p.nMjCount : p.nMjCount - 1;
        if (bNetGame)
          NetDiscard();
        else
          HumanDiscard();
        GetTimer(3)->Enable(false);
      }
      Redraw();
      return;
    }

    case 4:
      Log.Trace("ACTIONTIMER.");
      if (--nCountDown <= 0) {
        if (bNetGame)
          SendNetAction(NET_ACT_PASS);
        else
          OnPass(0);
        GetTimer(4)->Enable(false);
      }
      Redraw();
      return;

    case 5:
      bBlink = !bBlink;
      return;

    case 6:
      nCaretPhase = (nCaretPhase + 1) % 4;
      if (nCurrentScene == 8) {
        if (pInputNameDlg && pInputNameDlg->pNameEdit)
          pInputNameDlg->pNameEdit->bCaret = !pInputNameDlg->pNameEdit->bCaret;
        Redraw();
      } else if (nCurrentScene == 0) {
        // The table's chat box is never drawn, so its caret changes nothing on the screen.
        if (pChatEdit) pChatEdit->bCaret = !pChatEdit->bCaret;
      }
      return;

    case 7:
      // The online game's keep-alive; no online game ever runs, so nothing goes out.
      SendNetSignal(NET_MSG_KEEPALIVE);
      return;

    case 8:
      CheckHuAfterDiscard();
      return;

    case 9:
      DoPeng();
      return;

    case 11:
    case 12:
    case 13:
      StepFace(static_cast<int>(id) - 10);
      return;

    case 14:
    case 15:
    case 16:
    case 17:
      player[id - 14].pWaitTimer->Enable(false);
      Redraw();
      return;

    case 18:
    case 19:
    case 20:
    case 21:
      player[id - 18].pActionTimer->Enable(false);
      player[id - 18].bAction = 0;
      Redraw();
      return;

    case 100:
      if (nHandState == 1 && nShownCountDown > 0) {
        --nShownCountDown;
        Redraw();
      }
      return;

    case 103: {  // the dice have settled: the dealer takes the first four tiles
      pf::killTimer(hWnd, 103);
      mjDraw.ShowDice(0);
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
      if (pDxSound) pDxSound->PlayEffect(5);
      Redraw();
      SetTimerMode(0);
      return;
    }

    case 104: {  // a tile flies from the wall, one step a tick
      CMjTimer* t = GetTimer(104);
      t->Enable(false);
      if (!mjDraw.StepFlight(60)) {
        Redraw();
        t->Enable(true);
        return;
      }
      mjDraw.SetAnimKind(0);
      Redraw();
      AiAction();
      return;
    }

    case 106:  // pages the link labels when there are more than two
      if (nLinkCount > 2 && nCurrentScene == 0) {
        if (nLinkPage < 0 || nLinkPage > 4)
          nLinkPage = 0;
        else if (nLinkPage < nLinkCount / 2 - 1)
          ++nLinkPage;
        else
          nLinkPage = 0;
        for (int i = 0; i < nLinkCount; ++i) links[i].bVisible = 0;
        for (int i = 2 * nLinkPage; i <= 2 * nLinkPage + 1 && i < nLinkCount; ++i) links[i].bVisible = 1;
        Redraw();
      }
      return;

    case 107:  // the kong payment shows for fifty ticks
      if (++nGangAnim > 49) {
        nGangAnim = 0;
        pGangTimer->Enable(false);
      }
      Redraw();
      return;

    case 108:
      if (bLogo) {
        if (++nLogoTicks > 20) bLogo = 0;
        Redraw();
      } else if (nCurrentScene == 11) {
        StepMenu();
      }
      return;

    default:
      // Seat 0's face timer (10), 105 and any stale id: the timer is killed, nothing else.
      pf::killTimer(hWnd, id);
      return;
  }
}
