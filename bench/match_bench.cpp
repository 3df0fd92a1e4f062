// One headless frame of each x01 match scene in play: the two-player match with darts thrown,
// picked up and cleared as in a turn (a pick-up every half second), and the match against the
// bot during the bot's turn (its placements, throws, messages and markers). Aim: 100 µs.
#include <benchmark/benchmark.h>

#include "scripts/controllers/GameController.h"
#include "scripts/controllers/pVbScript.h"
#include "scripts/controllers/pVpScript.h"
#include "tests/harness.h"

namespace {

void BM_PvPFrame(benchmark::State& state) {
  test::SetFlags({.pvp = true, .is501 = true});
  test::Game g(1080, 2400);
  g.engine.logSink = [](std::string_view) {};
  g.Load("pVp");
  pVpScript& c = g.Get<pVpScript>();
  int64_t frame = 0;
  for (auto _ : state) {
    c.score1 = c.score2 = c.preScore1 = c.preScore2 = 501;  // the match never ends
    const int phase = int(frame % 30);
    const float x = 400.f + float((frame / 30) % 3) * 140.f, y = 1300;
    if (phase == 0)
      g.Down(x, y);
    else if (phase == 1)
      g.Frame({test::Ev(eng::Event::Kind::Move, x, y - 40), test::Ev(eng::Event::Kind::Up, x, y - 40)});
    else
      g.Frame();
    ++frame;
  }
  if (g.scene().name() != "pVp") state.SkipWithError("the match left its scene");
}
BENCHMARK(BM_PvPFrame)->Unit(benchmark::kMicrosecond);

void BM_PvBBotTurnFrame(benchmark::State& state) {
  test::SetFlags({.pvb = true, .is501 = true});
  test::Game g(1080, 2400);
  g.engine.logSink = [](std::string_view) {};
  g.Load("pVb");
  // The board to the bot, as NextTurn gives it; again whenever its turn is over.
  auto botOnTurn = [] { GameController::p1Active = false, GameController::p2Active = true; };
  botOnTurn();
  pVbScript& c = g.Get<pVbScript>();
  for (auto _ : state) {
    c.score1 = c.score2 = c.preScore1 = c.preScore2 = 501;  // the match never ends
    if (GameController::p1Active) botOnTurn();
    g.Frame();
  }
  if (g.scene().name() != "pVb") state.SkipWithError("the match left its scene");
}
BENCHMARK(BM_PvBBotTurnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
