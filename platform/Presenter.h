#pragma once
#include <cstdint>

namespace pf {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Where a finished frame goes: the SDL window, or the headless frame recorder. A present happens
// at once inside whatever handler is running and must never dispatch a message.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // One 800x600 RGB565 frame; pitch in pixels (at least 800). The pixels are only borrowed.
  virtual void present(const uint16_t* pixels, int pitch) = 0;
};

// The presenter in force; null (the start) drops every frame. The caller keeps ownership.
Presenter* presenter();
void setPresenter(Presenter* p);

// Hands a frame to the presenter in force, if any.
void present(const uint16_t* pixels, int pitch);

}  // namespace pf
