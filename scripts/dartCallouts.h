// The game answers each dart: a scene element of every game scene that says what a resolved
// dart did (TRIPLE 20, 20, BULL, MISS, NO SCORE), BUST with the score it goes back to, and
// the turn's total at its end. The dart tells it as it resolves (Dart.cpp), for the player's
// darts and the bot's alike; it writes nothing to the log and draws in no controller's GUI
// pass: its two lines are screen text elements below the board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/routine.h"
#include "engine/text.h"

struct HitRow;

class dartCallouts : public eng::Component {
 public:
  // Scene values: the two lines, what the dart did and what the turn came to.
  eng::UiText* callText = nullptr;
  eng::UiText* turnText = nullptr;

  static constexpr double kCallSeconds = 1.5, kTurnSeconds = 2.5;

  // A dart of the running game was resolved: `row` is the region struck (null for a miss),
  // `dartOfTurn` the game's `turn` (1 to 3: which dart of the turn), `score` the x01 score of
  // the side on turn after the hit (none in Cricket). Does nothing in a scene without callouts.
  static void Resolved(const HitRow* row, int32_t dartOfTurn, std::optional<int32_t> score);

  // What a region is called: "TRIPLE 20", "DOUBLE 5", "20", "BULL", "OUTER BULL", "NO SCORE".
  static std::string CallOf(const HitRow& row);

 private:
  void Say(const HitRow* row, int32_t dartOfTurn, std::optional<int32_t> score);
  void Show(eng::UiText* line, std::string text, double seconds);
  eng::Routine HideLater(eng::UiText* line, uint64_t shown, double seconds);

  int32_t turnPoints_ = 0, turnMarks_ = 0;
  bool busted_ = false;
  uint64_t shown_ = 0;  // counts what was shown, so that an old timer hides nothing newer
  uint64_t callShown_ = 0, turnShown_ = 0;
};
