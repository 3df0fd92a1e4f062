// The match in play, kept so that it survives a discarded or reloaded page and a closed window:
// after each dart is resolved, its state (the scene, the mode and type flags, the names, the
// side on turn, the turn, the scores or marks, the darts in the board, the bot's progress) is
// written to a record of its own beside the settings file (engine/record.h, named "match").
// The next start within 24 hours opens that match, paused with its overlay shown; the overlay's
// restart and menu forget it, and so does a finished match.
//
// Only a windowed run that neither replays nor records keeps a match (Engine::RecordPath):
// headless runs, replays and recordings are as they were.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/engine.h"
#include "engine/record.h"

namespace keptMatch {

using Fields = eng::Record::Fields;

// How long a kept match waits for the player.
inline constexpr double kKeptSeconds = 24 * 3600;

// At start: the scene to open. A match kept within kKeptSeconds has its mode and type chosen
// and its state waiting for its controller; else `otherwise`.
std::string Opening(eng::Engine& engine, std::string otherwise);

// A dart was resolved: the match's next frame step keeps its state.
void DartResolved();
bool Due();
// Writes the controller's fields with what every match keeps (scene, flags, names, time).
void Keep(Fields fields);
// The match is over (finished, restarted, left for the menus): nothing is kept.
void Forget();
// The state waiting for the controller of `scene` (once), if any.
std::optional<Fields> TakeWaiting(std::string_view scene);

// The controller's numbers by name, for keeping and bringing back: `f(name, field)` with an
// int32_t& or a bool&.
template <class C, class F>
void EachNumber(C& c, F&& f) {
  f("turn", C::turn);
  f("flag", C::flag);
  f("dartCount", c.dartCount);
  if constexpr (requires { c.waitTrig; }) f("waitTrig", c.waitTrig);
  // (Cricket's `score1` and `score2` are pictures of marks, not counts.)
  if constexpr (requires { requires std::is_integral_v<decltype(C::score)>; }) f("score", c.score), f("preScore", c.preScore);
  if constexpr (requires { requires std::is_integral_v<decltype(C::score1)>; }) f("score1", c.score1), f("score2", c.score2);
  if constexpr (requires { c.preScore1; }) f("preScore1", c.preScore1), f("preScore2", c.preScore2);
  if constexpr (requires { c.p1_20; }) {
    f("p1_20", c.p1_20), f("p1_19", c.p1_19), f("p1_18", c.p1_18), f("p1_17", c.p1_17), f("p1_16", c.p1_16);
    f("p1_15", c.p1_15), f("p1_B", c.p1_B), f("p2_20", c.p2_20), f("p2_19", c.p2_19), f("p2_18", c.p2_18);
    f("p2_17", c.p2_17), f("p2_16", c.p2_16), f("p2_15", c.p2_15), f("p2_B", c.p2_B);
  }
  if constexpr (requires { c.b; }) f("b", c.b), f("hit", c.hit);
}

template <class C>
Fields NumbersOf(C& c) {
  Fields out;
  EachNumber(c, [&](const char* name, auto& v) { out[name] = std::to_string(int32_t(v)); });
  return out;
}

// The values a number may hold: a flag 0 or 1, a turn's darts 0 to 3, a score or a count of
// marks no more than 1000.
inline bool InDomain(std::string_view name, int32_t v, bool isFlag) {
  if (isFlag) return v == 0 || v == 1;
  if (name == "turn" || name == "dartCount" || name == "b") return v >= 0 && v <= 3;
  return v >= 0 && v <= 1000;
}

// Brings the numbers back; false (nothing changed) when one is missing, not a number, or out of
// its domain.
template <class C>
bool BringNumbersBack(C& c, const Fields& kept) {
  bool whole = true;
  EachNumber(c, [&](const char* name, auto& field) {
    auto it = kept.find(name);
    int32_t v = 0;
    whole &= it != kept.end() &&
             std::from_chars(it->second.data(), it->second.data() + it->second.size(), v).ec == std::errc{} &&
             InDomain(name, v, std::is_same_v<std::remove_reference_t<decltype(field)>, bool>);
  });
  if (!whole) return false;
  EachNumber(c, [&](const char* name, auto& field) {
    const std::string& text = kept.find(name)->second;
    int32_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    field = static_cast<std::remove_reference_t<decltype(field)>>(v);
  });
  return true;
}

}  // namespace keptMatch
