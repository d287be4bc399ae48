// The yardstick of the process bench: the least an SDL2 program does to show the game's window.
// It opens an 800x600 window with the game's renderer request, presents one RGB565 frame and
// then only waits for its window to be closed. With MJ_FIRST_FRAME_LOG set it writes, as the game
// does, the wall clock and its CPU time at that first frame.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 800, 600) : nullptr;
  if (!texture) return 1;
  std::vector<Uint16> frame(800 * 600, 0xFFFF);
  SDL_UpdateTexture(texture, nullptr, frame.data(), 800 * 2);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  if (const char* path = std::getenv("MJ_FIRST_FRAME_LOG")) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    if (std::FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%lld.%09ld %.6f\n", static_cast<long long>(now.tv_sec), now.tv_nsec, cpu);
      std::fclose(f);
    }
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
