// A bare window for the native frame figures (bench/native_frames.sh): SDL2 with the game's GL
// ES 3 window and context (eng::OpenGlWindow, multisampled as the game's), one clear and one
// swap, then out. The game's start to its first swap is measured beside this one's.
#include <SDL.h>

#include <GLES3/gl3.h>

#include <cstdio>

#include "engine/platform/runner.h"

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start the window system: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = nullptr;
  void* context = nullptr;
  if (!eng::OpenGlWindow("bare", 450, 800, 4, &window, &context)) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  glClearColor(0.04f, 0.08f, 0.15f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  glFinish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
