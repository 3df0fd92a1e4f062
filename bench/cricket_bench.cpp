// One headless frame of the Cricket scene against the bot during the bot's turn: its
// placements by its table, its throws and their hits on the mark counters, the markers, the
// mark board's fourteen symbols in the GUI pass. Aim: 100 µs.
#include <benchmark/benchmark.h>

#include "scripts/controllers/GameController.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/rules/cricketRules.h"
#include "tests/harness.h"

namespace {

void BM_CricVbotBotTurnFrame(benchmark::State& state) {
  test::SetFlags({.pvb = true, .cricket = true});
  test::Game g(1080, 2400);
  g.engine.logSink = [](std::string_view) {};
  g.Load("cricVbot");
  // The board to the bot, as NextTurn gives it; again whenever its turn is over.
  auto botOnTurn = [] { GameController::p1Active = false, GameController::p2Active = true; };
  botOnTurn();
  crickVbotScript& c = g.Get<crickVbotScript>();
  for (auto _ : state) {
    // The match never ends: a dart adds at most 3 marks, and a win needs 21.
    int32_t marks = 0;
    for (int32_t m : cricket::MarksOf(c, 2)) marks += m;
    if (marks > 17) test::SetMarks(c, 2, {});
    if (GameController::p1Active) botOnTurn();
    g.Frame();
  }
  if (g.scene().name() != "cricVbot") state.SkipWithError("the match left its scene");
}
BENCHMARK(BM_CricVbotBotTurnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
