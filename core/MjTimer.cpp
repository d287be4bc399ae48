#include "core/MjTimer.h"

CMjTimer::~CMjTimer() { SyncWindowTimer(false); }

void CMjTimer::Enable(bool on) {
  bEnabled = on ? 1 : 0;
  SyncWindowTimer(on);
}

// The one place where a timer meets the main window: on, SetTimer(main window, nID, nInterval);
// off, KillTimer(main window, nID). The window's timers are not wired in yet, so nothing ticks.
void CMjTimer::SyncWindowTimer(bool) {}
