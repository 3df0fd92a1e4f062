// How a dart applies to each kind of game, as the pieces a row of the games table
// (scripts/games.h) is made of: where the controller is kept, what a hit writes, which message
// it logs. `Field` is the dart's field that holds the game's controller (`obj`, `pvpObj`, ...).
#pragma once

#include <optional>
#include <type_traits>

#include "engine/engine.h"
#include "scripts/controllers/Dart.h"
#include "scripts/controllers/GameController.h"
#include "scripts/games.h"
#include "scripts/rules/cricketRules.h"

namespace games::dart {

template <auto Field>
using ControllerOf = std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<Dart&>().*Field)>>;

// The running game's controller: the component of its class on the object with the tag.
template <auto Field>
void LookUp(Dart& d, const char* tag) {
  eng::Object* o = eng::CurrentScene().FindWithTag(tag);
  d.*Field = o ? o->Get<ControllerOf<Field>>() : nullptr;
}

// Practice x01: the one score, whoever is on turn.
template <auto Field>
void LowerScore(Dart& d, const HitRow& row) {
  if (auto* c = d.*Field) c->score -= row.points;
}

// Two-sided x01: the score of the side on turn.
template <auto Field>
void LowerSideScore(Dart& d, const HitRow& row) {
  auto* c = d.*Field;
  if (!c) return;
  if (GameController::p1Active) c->score1 -= row.points;
  if (GameController::p2Active) c->score2 -= row.points;
}

// The x01 score a hit was taken from: the practice score, or that of the side on turn.
template <auto Field>
std::optional<int32_t> Score(Dart& d) {
  auto* c = d.*Field;
  if (!c) return std::nullopt;
  return c->score;
}
template <auto Field>
std::optional<int32_t> SideScore(Dart& d) {
  auto* c = d.*Field;
  if (!c) return std::nullopt;
  return GameController::p2Active ? c->score2 : c->score1;
}
inline std::optional<int32_t> NoScore(Dart&) { return std::nullopt; }

// Cricket: the row's marks on the counter of the side on turn (15 to 20 and the bull only).
template <auto Field>
void AddMarks(Dart& d, const HitRow& row) {
  auto* c = d.*Field;
  if (!c || !row.counter) return;
  if (GameController::p1Active) *cricket::Counter(*c, 1, row.counter) += row.marks;
  if (GameController::p2Active) *cricket::Counter(*c, 2, row.counter) += row.marks;
}

// The side on turn: 1 or 2 (the practice game never hands over: 1).
inline int SideOnTurn() { return GameController::p2Active ? 2 : 1; }

// Cricket: the marks the side on turn holds on a row's target (none for 1 to 14, a miss).
template <auto Field>
std::optional<int32_t> MarksOn(Dart& d, const HitRow* row) {
  auto* c = d.*Field;
  if (!c || !row || !row->counter) return std::nullopt;
  return *cricket::Counter(*c, SideOnTurn(), row->counter);
}

// A row of the table for the controller in `Field`: its flag and turn, the lookup, the effect.
template <auto Field>
constexpr DartRules Rules(void (*apply)(Dart&, const HitRow&), std::string HitRow::*message,
                          std::optional<int32_t> (*score)(Dart&), const char* logBefore = nullptr,
                          const char* logAfter = nullptr) {
  using C = ControllerOf<Field>;
  std::optional<int32_t> (*marks)(Dart&, const HitRow*) = nullptr;
  if constexpr (requires(C& c) { c.p1_20; }) marks = MarksOn<Field>;
  return {&C::flag, &C::turn, LookUp<Field>, apply, message, score, logBefore, logAfter, marks};
}

// A game's controller as the fuzzer checks it: its fields, looked for by name, so that a
// controller is checked for whatever it has.
template <class C>
std::optional<Numbers> NumbersOf(eng::Scene& scene, const char* tag) {
  eng::Object* o = scene.FindWithTag(tag);
  C* c = o ? o->Get<C>() : nullptr;
  if (!c) return std::nullopt;
  Numbers n;
  if constexpr (requires { C::turn; }) n.turn = C::turn;
  if constexpr (requires { c->dartCount; }) n.dartCount = c->dartCount;
  // (Cricket's `score1` and `score2` are pictures of marks, not counts.)
  if constexpr (requires { requires std::is_integral_v<decltype(C::score)>; }) n.scores.push_back({"score", c->score});
  if constexpr (requires { requires std::is_integral_v<decltype(C::score1)>; }) n.scores.push_back({"score1", c->score1});
  if constexpr (requires { requires std::is_integral_v<decltype(C::score2)>; }) n.scores.push_back({"score2", c->score2});
  if constexpr (requires { c->p1_20; })
    n.marks = {{"p1_20", c->p1_20}, {"p1_19", c->p1_19}, {"p1_18", c->p1_18}, {"p1_17", c->p1_17}, {"p1_16", c->p1_16},
               {"p1_15", c->p1_15}, {"p1_B", c->p1_B},   {"p2_20", c->p2_20}, {"p2_19", c->p2_19}, {"p2_18", c->p2_18},
               {"p2_17", c->p2_17}, {"p2_16", c->p2_16}, {"p2_15", c->p2_15}, {"p2_B", c->p2_B}};
  return n;
}

}  // namespace games::dart
