// Painting the game's full-screen pictures (each is painted when a screen first shows it, at
// the screen's size) and synthesising its sounds (at scene build).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

#include "scenes/art.h"

namespace {

using Maker = std::function<eng::PictureRef()>;

void PaintFullScreen(benchmark::State& state, const Maker& make) {
  const eng::PictureRef picture = make();
  const int w = int(state.range(0)), h = int(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(picture->paint(w, h));
}

// The same painted band by band (range 2: rows a band), as the windowed runner spreads a big
// picture over several frames: the cost of repeating the painting code for each band.
void PaintInBands(benchmark::State& state, const Maker& make) {
  const eng::PictureRef picture = make();
  const int w = int(state.range(0)), h = int(state.range(1)), band = int(state.range(2));
  for (auto _ : state) {
    eng::Image img;
    for (int y = 0; y < h; y += band) {
      img.width = w, img.height = std::min(band, h - y);
      img.rgba.assign(size_t(w) * size_t(img.height) * 4, 0);
      picture->paintRows(img, h, y);
    }
    benchmark::DoNotOptimize(img.rgba.data());
  }
}

void Synthesise(benchmark::State& state, const std::function<eng::ClipRef()>& make) {
  for (auto _ : state) benchmark::DoNotOptimize(make());
}

// A tall phone and a tablet: the most pixels a picture is painted at.
#define SCREENS Args({1080, 2400})->Args({1536, 2048})->Unit(benchmark::kMillisecond)

BENCHMARK_CAPTURE(PaintFullScreen, welcome, Maker([] { return art::WelcomeBackground(); }))->SCREENS;
BENCHMARK_CAPTURE(PaintFullScreen, modeMenu, Maker([] { return art::ModeMenuBackground(); }))->SCREENS;
BENCHMARK_CAPTURE(PaintFullScreen, loading, Maker([] { return art::LoadingPicture(); }))->SCREENS;
BENCHMARK_CAPTURE(PaintFullScreen, names, Maker([] { return art::NamesBackground(); }))->SCREENS;
BENCHMARK_CAPTURE(PaintFullScreen, gameWin, Maker([] { return art::GameWinPicture(); }))->SCREENS;
BENCHMARK_CAPTURE(PaintFullScreen, gameOver, Maker([] { return art::GameOverPicture(); }))->SCREENS;
BENCHMARK_CAPTURE(PaintFullScreen, playerWin, Maker([] { return art::PlayerWinPicture(); }))->SCREENS;
BENCHMARK_CAPTURE(PaintFullScreen, pause, Maker([] { return art::PausePicture(); }))->SCREENS;

#define BANDS Args({1080, 2400, 2400})->Args({1080, 2400, 256})->Args({1080, 2400, 96})->Args({1080, 2400, 32})->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(PaintInBands, welcome, Maker([] { return art::WelcomeBackground(); }))->BANDS;
BENCHMARK_CAPTURE(PaintInBands, gameOver, Maker([] { return art::GameOverPicture(); }))->BANDS;

// A menu button on a tall phone (the mode menu's PRACTICE, 513 x 136 reference units on a
// 1081 x 2401 screen), whole and in bands: its caption's outline and shadow are most of it.
BENCHMARK_CAPTURE(PaintFullScreen, practiceButton, Maker([] { return art::PracticeButton()->normal; }))
    ->Args({693, 255})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintInBands, practiceButton, Maker([] { return art::PracticeButton()->normal; }))
    ->Args({693, 255, 96})->Args({693, 255, 32})->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Synthesise, hit, std::function<eng::ClipRef()>([] { return art::HitSound(); }))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesise, win, std::function<eng::ClipRef()>([] { return art::WinSound(); }))->Unit(benchmark::kMillisecond);
// The result sounds, all eight, as a game scene's first build makes them (one step of the
// menus' work spread over frames).
BENCHMARK_CAPTURE(Synthesise, resultSounds, std::function<eng::ClipRef()>([] {
                    eng::ClipRef last;
                    for (art::Result r : {art::Result::Single, art::Result::Double, art::Result::Treble, art::Result::Bull,
                                          art::Result::Miss, art::Result::Bust, art::Result::Ton, art::Result::Max})
                      last = art::ResultSound(r, "result");
                    return last;
                  }))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesise, music, std::function<eng::ClipRef()>([] { return art::MenuMusic(); }))->Unit(benchmark::kMillisecond);

}  // namespace
