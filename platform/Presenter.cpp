/*
 * Holds the presenter in force in one file-level pointer and forwards each frame to it.
 */
#include "platform/Presenter.h"

namespace pf {

namespace {
Presenter* g_presenter = nullptr;
}

Presenter* presenter() { return g_presenter; }
void setPresenter(Presenter* p) { g_presenter = p; }

void present(const uint16_t* pixels, int pitch) {
  if (g_presenter && pixels) g_presenter->present(pixels, pitch, FrameChange{});
}

void present(const uint16_t* pixels, int pitch, const FrameChange& changed) {
  // Null pixels pass only with an empty change, which repeats the shown frame.
  if (!g_presenter || (!pixels && !changed.empty())) return;
  g_presenter->present(pixels, pitch, changed);
}

}  // namespace pf
