#pragma once
#include <cstdint>

#include "platform/ResLib.h"
#include "platform/Window.h"


// The process-wide state that start-up sets and every subsystem reads.
extern pf::HWND hMainWnd;      // the main window; every timer lives on it
extern pf::HResLib hResDll;    // the resource library while it is loaded, else 0
extern uint8_t bFullScreen;    // 1 full screen, 0 a window
extern uint8_t bNewStyle;      // 1: the newer table look (the only one in use)

// The main window's procedure: timers, paint, mouse and keys go to the game object while it
// exists; WM_DESTROY deletes it and ends the loop.
pf::LRESULT WndProc(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
