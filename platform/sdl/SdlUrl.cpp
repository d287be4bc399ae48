/*
 * Installs, as the platform's URL opener, a call to SDL_OpenURL that succeeds only when it returns
 * zero.
 */
#include <SDL2/SDL.h>

#include "platform/Url.h"
#include "platform/sdl/SdlUrl.h"

namespace pf::sdl {
namespace {
bool sdlOpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }
}  // namespace

void installUrlOpener() { setUrlOpener(sdlOpenUrl); }

}  // namespace pf::sdl
