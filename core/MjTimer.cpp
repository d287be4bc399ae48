#include "core/MjTimer.h"

#include "platform/MessageQueue.h"

// Set by start-up; every timer of the game is a timer of this window.
pf::HWND hMainWnd = nullptr;

CMjTimer::~CMjTimer() { SyncWindowTimer(false); }

void CMjTimer::Enable(bool on) {
  bEnabled = on ? 1 : 0;
  SyncWindowTimer(on);
}

// The one place where a timer meets the main window: on, the window's timer is issued again with
// the interval in force; off, it is killed. Before the window exists there is nothing to tick.
void CMjTimer::SyncWindowTimer(bool on) {
  if (!hMainWnd) return;
  if (on)
    pf::setTimer(hMainWnd, nID, nInterval);
  else
    pf::killTimer(hMainWnd, nID);
}
