#pragma once
#include <cstdint>

#include "platform/DirectDraw.h"
#include "platform/WinTypes.h"

using HRESULT = pf::HRESULT;
using LPDIRECTDRAW = pf::DirectDraw*;
using LPDIRECTDRAWSURFACE = pf::DDSurface*;
using LPDIRECTDRAWCLIPPER = pf::DDClipper*;
using DDCOLORKEY = pf::DDCOLORKEY;
using DDSURFACEDESC = pf::DDSURFACEDESC;
using DDBLTFX = pf::DDBLTFX;
using pf::DD_OK;
using pf::DDBLT_COLORFILL;
using pf::DDBLT_KEYSRC;
using pf::DDBLT_WAIT;
using pf::DDBLTFAST_NOCOLORKEY;
using pf::DDBLTFAST_SRCCOLORKEY;
using pf::DDBLTFAST_WAIT;
using pf::DDERR_SURFACELOST;
using pf::DDLOCK_WAIT;

// The display, one of each for the whole run.
extern LPDIRECTDRAW lpDD;
extern LPDIRECTDRAWSURFACE lpDDSPrimary;  // the screen (the window's client area)
extern LPDIRECTDRAWSURFACE lpDDSPla;      // 800x600 16-bit composition surface: every painter draws here
extern LPDIRECTDRAWSURFACE lpDDSSame;     // a window on a desktop that is not RGB565: the frame in its format
extern LPDIRECTDRAWSURFACE lpDDSBack;     // asked for in full screen, never there
extern LPDIRECTDRAWCLIPPER lpDDClipper;
extern DDCOLORKEY ColorKey;               // the key of every BMP and GIF picture (low = high)
extern uint8_t ScreenColorCode;           // window only: 1 RGB565, 2 other 16-bit, 4 24-bit, 5 32-bit, 0 other
extern uint32_t ColorTable32[65536];      // RGB565 -> 0x00RRGGBB
extern uint16_t ColorTable16[65536];      // RGB565 -> RGB555
extern uint8_t bFullScreen;               // 1 full screen, 0 a window

// Fills both colour tables; once, before any set-up.
void BuildColorTables();

// Copies lpDDSPla into a surface of the desktop's format through the colour tables.
void ConvertFrameToScreenFormat(LPDIRECTDRAWSURFACE dest);
// The same for one rectangle of the frame; the rest of the destination is left as it is.
void ConvertFrameToScreenFormat(LPDIRECTDRAWSURFACE dest, const RECT& part);

// The window an orderly end is asked of; set by the display set-up.
void SetTerminateWindow(pf::HWND hwnd);
// Asks the program to end in order (the window closes, the settings are written). Fatal display
// and picture failures come here.
void AppTerminate();
// Whether an end was asked since the last ClearTerminate (the set-up reads it).
bool AppTerminateAsked();
void ClearTerminate();
// A switch could build the display in neither mode: the program ends in order, and the player is
// told once the window has gone (NoDisplayLeft, until the next ClearTerminate).
void AppTerminateNoDisplay();
bool NoDisplayLeft();
