// One headless frame of the real practice scene (63 region colliders, the wall, the board,
// markers, the label, the GUI pass), with darts being thrown, picked up and cleared as in
// play: a pick-up every half second.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "scenes/scenes.h"
#include "scripts/games.h"

namespace {

void BM_PracticeFrame(benchmark::State& state) {
  games::ChooseNothing();
  games::Choose(games::Mode::Practice);
  games::Choose(*games::FindType("501"));
  eng::Engine engine(1080, 2400, "", 1);
  engine.logSink = [](std::string_view) {};
  game::RegisterScenes(engine);
  engine.LoadSceneNow("practiceGame");
  int64_t frame = 0;
  for (auto _ : state) {
    std::vector<eng::Event> events;
    eng::Event e;
    const int phase = int(frame % 30);
    const float x = 300.f + float((frame / 30) % 5) * 100.f, y = 1300;
    if (phase == 0) e.kind = eng::Event::Kind::Down, e.x = x, e.y = y, events.push_back(e);
    if (phase == 1) {
      e.kind = eng::Event::Kind::Move, e.x = x, e.y = y - 40, events.push_back(e);
      e.kind = eng::Event::Kind::Up, events.push_back(e);
    }
    engine.Frame(1.0 / 60, events);
    ++frame;
  }
}
BENCHMARK(BM_PracticeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
