#pragma once
#include <cstdint>

#include "platform/Window.h"

// The main window (start-up sets it); the game's timers run on it.
extern pf::HWND hMainWnd;

// One numbered timer of the main window. Enabling always issues the timer again, so a new
// interval takes effect at the next Enable(true).
class CMjTimer {
 public:
  CMjTimer() = default;
  ~CMjTimer();
  CMjTimer(const CMjTimer&) = delete;
  CMjTimer& operator=(const CMjTimer&) = delete;

  void Enable(bool on);
  bool IsEnabled() const { return bEnabled != 0; }

  void SetInterval(uint32_t ms) { nInterval = ms; }
  uint32_t GetInterval() const { return nInterval; }
  void SetID(uint32_t id) { nID = id; }
  uint32_t GetID() const { return nID; }

 private:
  void SyncWindowTimer(bool on);

  uint32_t nInterval = 1000;  // milliseconds between ticks
  uint32_t nID = 0;           // the window's timer id
  uint8_t bEnabled = 0;
};
