#pragma once
#include <cstdint>

namespace pf {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The part of a frame that differs from the one shown before it; w or h 0 when nothing does.
struct FrameChange {
  int x = 0, y = 0, w = kScreenWidth, h = kScreenHeight;
  bool empty() const { return w <= 0 || h <= 0; }
  static FrameChange none() { return FrameChange{0, 0, 0, 0}; }
};

// Where a finished frame goes: the SDL window, or the headless frame recorder. A present happens
// at once inside whatever handler is running and must never dispatch a message.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // One 800x600 RGB565 frame; pitch in pixels (at least 800). The pixels are only borrowed, and
  // only those inside `changed` need be read: the rest are as in the frame before. An empty
  // change (pixels may then be null) shows the same frame again.
  virtual void present(const uint16_t* pixels, int pitch, const FrameChange& changed) = 0;
};

// The presenter in force; null (the start) drops every frame. The caller keeps ownership.
Presenter* presenter();
void setPresenter(Presenter* p);

// Hands a frame to the presenter in force, if any: the whole of it, or only what changed.
void present(const uint16_t* pixels, int pitch);
void present(const uint16_t* pixels, int pitch, const FrameChange& changed);

}  // namespace pf
