// Painting the board's face picture (done once per process, at the first BoardTexture call).
#include <benchmark/benchmark.h>

#include "scenes/board.h"

static void BM_PaintBoardTexture(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(game::PaintBoardTexture(int(state.range(0))));
}
BENCHMARK(BM_PaintBoardTexture)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
