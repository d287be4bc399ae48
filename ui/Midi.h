#pragma once
#include "platform/Window.h"

// The music object: it keeps the window and plays nothing (the game has no music).
class CMidi {
 public:
  explicit CMidi(pf::HWND hwnd) : hWnd(hwnd) {}
  pf::HWND hWnd;
};
