// The native game's first frame beside a bare window's: SDL2 with a GL ES 3 context of the same
// attributes that clears and swaps once, against the windowed runner opening the game and
// drawing its first frame (both from SDL_Init to after the first swap, and shutting down).
// The difference is the game's own work before its first frame. Needs a display: run as
//   xvfb-run -a -s '-screen 0 450x800x24' build/native/bench/darts_bench --benchmark_filter=FirstFrame
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/runner.h"
#include "scenes/scenes.h"

namespace {

constexpr int kW = 450, kH = 800;

bool HaveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
  state.SkipWithError("no display (run under xvfb-run)");
  return false;
}

void BM_FirstFrameBareWindow(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  for (auto _ : state) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Window* w = nullptr;
    SDL_GLContext c = nullptr;
    if (!eng::OpenGlWindow("bare", kW, kH, 4, &w, &c)) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    SDL_GL_SetSwapInterval(1);
    glClearColor(0.04f, 0.08f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
  }
}
BENCHMARK(BM_FirstFrameBareWindow)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_FirstFrameGame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const auto settings = std::filesystem::temp_directory_path() / "darts-first-frame-settings.txt";
  eng::Options options;
  options.width = kW, options.height = kH;
  options.quitAfter = 0.01;  // the first game frame (at 0 s) and its drawing, then out
  options.settings = settings.string();
  const eng::Game game{game::RegisterScenes, "welcome"};
  for (auto _ : state) {
    if (eng::RunWindowed(options, game) != 0) {
      state.SkipWithError("the game did not run");
      break;
    }
  }
  std::filesystem::remove(settings);
}
BENCHMARK(BM_FirstFrameGame)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
