#pragma once

namespace pf::sdl {

// Web pages open in the desktop's default browser through SDL.
void installUrlOpener();

}  // namespace pf::sdl
