#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace pf::sdl {

// Where the 800x600 frame sits inside an area of the given size: scaled as large as it fits,
// keeping its shape, centred (the rest is black bars).
struct FrameRect {
  int x, y, w, h;
};
FrameRect fitFrame(int areaW, int areaH);

// A point of a window of size winW x winH to the 800x600 logical screen; false when it falls
// outside the frame (the bars included), where the game receives nothing.
bool toLogical(int wx, int wy, int winW, int winH, int& x, int& y);

// One input message for the queue, in the game's terms.
struct InputMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const InputMessage&) const = default;
};

// What an event means for the window rather than as input.
struct WindowSignals {
  bool close = false;       // the close box, Alt+F4, or the session asks to quit
  bool invalidate = false;  // shown, exposed, restored or resized: repaint
  bool focusGained = false;
  bool focusLost = false;
};

// The virtual-key code of an SDL key, 0 for keys the game never sees.
uint32_t virtualKey(SDL_Keycode key);

// Translates one SDL event into input messages (appended to out) and window signals. Mouse
// positions are mapped into the 800x600 space of a window of size winW x winH; typed text
// becomes GBK bytes, one WM_CHAR each, lead byte first.
void translateEvent(const SDL_Event& e, int winW, int winH, std::vector<InputMessage>& out, WindowSignals& signals);

}  // namespace pf::sdl
