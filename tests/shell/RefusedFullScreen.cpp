// A window system that refuses full screen, for the tests that run the real program: loaded into
// it ahead of SDL (LD_PRELOAD), it answers every request for full screen with SDL's own kind of
// failure. Leaving full screen goes on to SDL.
#include <SDL2/SDL.h>
#include <dlfcn.h>

extern "C" int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  if (flags & SDL_WINDOW_FULLSCREEN) return SDL_SetError("full screen is refused here");
  using Set = int (*)(SDL_Window*, Uint32);
  static const Set sdl = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "SDL_SetWindowFullscreen"));
  return sdl ? sdl(window, flags) : SDL_SetError("SDL_SetWindowFullscreen is not there");
}
