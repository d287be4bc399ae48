/*
 * Holds the resource-library handle and the style flag, and defines the main window's procedure.
 * The procedure routes each window message to the game object while pMj is set. Every message
 * except WM_DESTROY then goes on to the default procedure.
 */
#include "shell/WndProc.h"

#include "core/Mj.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"

// Main sets this to the opened library and sets it back to 0 once the library is freed.
pf::HResLib hResDll = 0;
uint8_t bNewStyle = 1;

pf::LRESULT WndProc(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
  using namespace pf;
  switch (message) {
    case WM_TIMER:
      if (pMj) pMj->OnTimer(static_cast<uint32_t>(wParam));
      break;
    case WM_PAINT:
      if (pMj) pMj->Redraw();
      break;
    case WM_MOUSEMOVE:
      if (pMj) pMj->OnMouseMove(pointX(lParam), pointY(lParam));
      break;
    case WM_LBUTTONDOWN:
      // The third argument 0 marks the left button; 1 makes OnMouseDown discard or pass instead.
      if (pMj) pMj->OnMouseDown(pointX(lParam), pointY(lParam), 0, 1);
      break;
    case WM_RBUTTONDOWN:
      if (pMj) pMj->OnMouseDown(pointX(lParam), pointY(lParam), 1, 1);
      break;
    case WM_LBUTTONUP:
      if (pMj) pMj->OnLButtonUp(pointX(lParam), pointY(lParam));
      break;
    case WM_KEYDOWN:
      if (pMj) {
        // OnKeyDown takes the key by reference, so it gets a local copy of wParam's low 16 bits.
        uint16_t key = static_cast<uint16_t>(wParam);
        pMj->OnKeyDown(key);
      }
      break;
    case WM_KEYUP:
      if (pMj) {
        uint16_t key = static_cast<uint16_t>(wParam);
        pMj->OnKeyUp(key);
      }
      break;
    case WM_CHAR:
      if (pMj) pMj->OnChar(static_cast<uint8_t>(wParam));
      break;
    case WM_ENDSESSION:
      // The session ends without WM_DESTROY: keep the settings all the same.
      if (pMj && wParam) pMj->SaveSet(programFolder() + "SET.ini");
      break;
    case WM_DESTROY:
      if (pMj) {
        // Nothing may reach the object while it is being freed.
        CMj* mj = pMj;
        pMj = nullptr;
        delete mj;
      }
      // The quit message ends main's message loop; returning here skips defWindowProc.
      postQuitMessage(0);
      return 0;
    default:
      break;
  }
  return defWindowProc(hwnd, message, wParam, lParam);
}
