// The yardstick for kadenzo's start-up, idle and memory figures: the least an
// SDL2 program does to show a window of the same size with one frame in it,
// then wait for the window to be closed.
//
//   kadenzo_minimal_sdl [--accelerated] [--scale F]
// By default it shows its frame through the plain X11 framebuffer, as the SDL
// host does; --accelerated leaves SDL its default (an OpenGL-backed window
// surface where a GL driver is present). --scale makes the window F times as
// large, the size kadenzo's window has on a desktop scaled by F. Depends on
// SDL2 only.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The main dialog's client size and face colour.
constexpr int WIDTH = 657;
constexpr int HEIGHT = 335;

}  // namespace

int main(int argc, char** argv) {
  bool accelerated = false;
  double scale = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--accelerated") == 0) {
      accelerated = true;
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = std::atof(argv[++i]);
    }
  }
  if (scale < 1) {
    scale = 1;
  }
  if (!accelerated) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kadenzo_minimal_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(WIDTH * scale),
                                        static_cast<int>(HEIGHT * scale), SDL_WINDOW_RESIZABLE);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "kadenzo_minimal_sdl: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 212, 208, 200));
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      break;
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
