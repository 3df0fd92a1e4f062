// What a side did in a game, counted from its darts as the dart resolved them: for x01 the
// 3-dart average, the darts thrown, the highest turn and the checkout; for Cricket the marks
// per round (of three darts). The figures are plain functions over a side's turns; the scene
// element `matchStats` gathers the turns of the game on screen and keeps the last game's
// figures for the result screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

struct DartResult;

namespace stats {

// A side's darts, turn by turn: each dart's points (x01: 0 for a miss or the board's edge) or
// the marks it counted (Cricket: those up to the third on its target).
using Turns = std::vector<std::vector<int32_t>>;

struct X01 {
  int32_t darts = 0;        // thrown until the finish
  int32_t scored = 0;       // the points that stayed: start minus what is left
  int32_t left = 0;
  int32_t highestTurn = 0;  // a bust's turn counts 0
  int32_t checkout = 0;     // the finishing turn's points; 0 unfinished
  double average = 0;       // points per three darts
};
// The x01 rules over a side's turns from `start`: a dart that takes the score below zero gives
// back the turn's start (the turn's later darts count from there again), exactly zero
// finishes, and darts after the finish count for nothing.
X01 OfX01(int32_t start, const Turns& turns);

struct Cricket {
  int32_t darts = 0;
  int32_t marks = 0;        // that counted
  int32_t bestTurn = 0;     // the most marks in a turn
  double marksPerRound = 0; // marks per three darts
};
Cricket OfCricket(const Turns& turns);

// "45.7": one decimal, as the figures are shown.
std::string OneDecimal(double v);

// A finished or unfinished game as the result screen shows it.
struct Game {
  bool cricket = false;
  int sides = 1;
  int32_t start = 0;     // x01: 301 or 501
  Turns turns[2];
  X01 X01Of(int side) const { return OfX01(start, turns[side - 1]); }
  Cricket CricketOf(int side) const { return OfCricket(turns[side - 1]); }
  bool empty() const { return turns[0].empty() && turns[1].empty(); }
};

}  // namespace stats

// The scene element of every game scene that gathers each side's turns from the darts.
class matchStats : public eng::Component {
 public:
  int sides = 2;  // scene value: 1 in the practice game

  void Start() override;
  void Update() override;

  // A dart of the running game was resolved: counted, and told which dart of its side's turn it
  // is (`dartInTurn`). Does nothing in a scene without the element.
  static void Resolved(DartResult& dart);
  // The game on screen, or the last one played (kept when its scene has gone).
  static const stats::Game& Last();
  // Counts the changes of Last(): what shows it is made again only when it has changed.
  static uint64_t Version();
  // Takes `game` as the last one played, still to be kept (for tools and tests that show a
  // result screen without playing).
  static void Keep(const stats::Game& game);
  // A side's turns as a kept match writes them ("60 20 20,60 60 1"), and back: a kept match
  // brought back goes on with its figures (none changed for a text that is not turns).
  static std::string TurnsText(int side);
  static void BringBackTurns(int side, std::string_view text, bool turnGoesOn);
  // Whether the last game is still to be kept in the history; from then on it is not.
  static bool TakeUnrecorded();

 private:
  void Add(DartResult& dart);
  int lastSide_ = 0;
  bool boardCleared_ = true;  // the game's `turn` has been 0 since the last dart
  static inline int goesOnSide_ = 0;  // a kept match brought back in the middle of this side's turn
};
