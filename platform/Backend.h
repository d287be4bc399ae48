#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/CursorFile.h"
#include "platform/Window.h"

namespace pf {

// The backends start-up can ask for: the real window, or none at all (frames kept in memory, a
// fake clock, no input but what a script gives).
enum class BackendKind {
  Sdl,
  Headless,
};

// What start-up needs of a backend, whichever it is: the desktop's services, the display, the
// window, the sound device. One per process.
class Backend {
 public:
  virtual ~Backend() = default;

  // Message boxes and web pages go through this backend from now on.
  virtual void installDesktopServices() {}
  // False (with the reason in error) when there is no display.
  virtual bool start(std::string* error = nullptr) = 0;
  virtual void setCursor(const CursorImage&) {}
  // Follows the game's window from now on and becomes the presenter and the queue's event source.
  virtual bool attach(Window& w, std::string* error = nullptr) = 0;
  // Lets the window go: no more frames, events or window changes reach this backend.
  virtual void detach(Window& w) = 0;
  virtual void setIcon(const uint8_t* /*bmp*/, size_t /*size*/) {}  // a .bmp file in memory
  // The desktop's size in pixels (800x600 while in full screen).
  virtual void screenSize(int& w, int& h) const = 0;
  virtual bool setFullScreen(bool on) = 0;
  // False (with the reason) when there is no sound device; the game then runs silent.
  virtual bool openAudio(std::string* error = nullptr) = 0;
};

// The backend of that kind, or null when this build has none (the SDL one is optional).
std::unique_ptr<Backend> createBackend(BackendKind kind);

}  // namespace pf
