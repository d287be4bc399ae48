#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CursorFile.h"
#include "platform/DirectDraw.h"
#include "platform/MessageQueue.h"
#include "platform/Presenter.h"
#include "platform/Window.h"
#include "platform/sdl/SdlInput.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace pf::sdl {

// The real window on SDL2: it follows the game's Window (title, style, placement, visibility),
// shows each 800x600 RGB565 frame at once, scaled to the window and letterboxed, and turns SDL
// events into the game's input messages. One per process.
class SdlBackend final : public WindowHost, public Presenter, public EventSource, public DisplayHost {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Starts SDL video; false (with SDL's reason in error) when there is no display.
  bool start(std::string* error = nullptr);

  // Opens the SDL window for the game's window and follows it from then on.
  bool attach(Window& w, std::string* error = nullptr);

  // Full screen is the desktop's own mode with the frame scaled and letterboxed; leaving it gives
  // the window its 800x600 client area back, centred (borderless on a desktop 800 wide).
  bool setFullScreen(bool on) override;
  bool fullScreen() const { return fullScreen_; }
  std::string refusal() const override { return refusal_; }

  // The desktop's size in pixels (800x600 while in full screen, as the game expects).
  void screenSize(int& w, int& h) const override;
  // An exclusive screen is lost while another program has the focus.
  bool active() const override { return focused_; }

  void setIcon(const uint8_t* bmp, size_t size);  // a .bmp file in memory; magenta is clear
  void setCursor(const CursorImage& c);

  // Moves pending SDL events into input messages and window signals; dispatches nothing.
  void pumpEvents(std::vector<InputMessage>& input, WindowSignals& signals);

  // EventSource: input goes to the attached window's queue, closing posts WM_CLOSE, exposure
  // invalidates; wait blocks in SDL until an event comes or the next timer is due.
  void pump(MessageQueue& q) override;
  void wait(MessageQueue& q, uint32_t timeoutMs) override;

  bool focused() const { return focused_; }
  bool minimized() const;

  // Presenter: the frame reaches the window at once, paced by vsync (or by a 60 Hz floor when
  // the renderer cannot wait for vsync). Only the changed rectangle is uploaded; an unchanged
  // frame is not presented at all unless the window was exposed. Nothing is dispatched.
  void present(const uint16_t* pixels, int pitch, const FrameChange& changed) override;

  // WindowHost
  void windowChanged(Window& w) override;
  void windowDestroyed(Window& w) override;
  bool windowMinimized(const Window& w) const override { return &w == game_ && minimized(); }
  // The taskbar entry flashes until the window has the focus again.
  void flashWindow(Window& w) override;

  // The shortest time between two presents when the renderer cannot wait for vsync (16 ms by
  // default, about 60 frames a second); 0 presents as fast as the machine can.
  void setFrameFloor(uint32_t ms) { frameFloorMs_ = ms; }
  bool vsync() const { return vsync_; }

  SDL_Window* sdlWindow() const { return window_; }
  uint64_t framesPresented() const { return frames_; }

 private:
  void applyWindowedPlacement();
  void closeWindow();
  void noteFirstFrame();
  bool backBufferHoldsLast();
  void noteChange(const uint16_t* pixels, int pitch, const FrameChange& c);
  // The part of the renderer's output that the window really shows; frames are letterboxed into
  // it and the mouse is mapped back through it.
  void updateDrawableSize();
  SDL_Rect frameDestination() const;

  Window* game_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  void* cursor_ = nullptr;
  bool started_ = false;
  bool fullScreen_ = false;
  bool vsync_ = false;
  bool focused_ = true;
  bool exposed_ = false;
  bool unscaled_ = false;  // the texture is sampled nearest while shown at its own size
  // Partial redraws: what the texture holds, the place the frame went last, and one pixel of the
  // last change to check that the window's buffer kept the frame.
  std::vector<uint16_t> shown_;
  FrameRect lastDst_{-1, -1, 0, 0};
  bool probeValid_ = false;
  bool partialOff_ = false;
  int probeX_ = 0, probeY_ = 0;
  uint16_t probeValue_ = 0;
  uint32_t frameFloorMs_ = 16;
  uint64_t lastPresent_ = 0;  // performance counter
  uint64_t frames_ = 0;
  int drawW_ = kScreenWidth, drawH_ = kScreenHeight, drawTop_ = 0;
  bool bottomUp_ = false;  // a GL renderer
  std::string title_;
  std::string refusal_;  // SDL's reason for the last change of mode it refused
};

// Message boxes through SDL: a real modal box with no owner; on a machine without a display the
// text goes to standard error instead.
void installMessageBoxes();

}  // namespace pf::sdl
