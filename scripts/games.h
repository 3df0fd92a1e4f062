// The games: one description of each, the only list of them. Everything that names games reads
// it: the dart (what a hit writes where), the mode menu and the game selection (which flags a
// button sets), the selection's loading routine and the result screen's restart (which scene
// comes next), the scene registry, the pause overlay's restart, the test kit, the fuzzer and
// the screens tool.
//
// Two tables, both defined with the scenes (scenes/games.cpp), since a game's row names the
// function that builds its scene:
// - the game types, the buttons of the game selection (501, 301, Cricket): the type flag each
//   sets and the kind of game it leads to;
// - the games, one per match controller: the kind it plays, the modes it is played in, its
//   scene, its controller's tag, and how a dart applies to it.
//
// The mode and type flags that the controllers read (`mainMenuScript.isPractice`, `isPvP`,
// `isPvB`; `selectGameScript.is301`, `is501`, `isCricket`) are set only here, by Choose: a
// button sets its own flag and clears every other of its group, so one mode and one type at
// most are chosen, and a game is found by its kind and mode, never by a test of some flags
// that a new game could also pass.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "scripts/rules/hitTable.h"

class Dart;
class selectGameScript;
namespace art {
class Canvas;
}

namespace games {

// The three ways to play, the mode menu's buttons in their order.
enum class Mode { Practice, PvP, PvB };
inline constexpr Mode kModes[] = {Mode::Practice, Mode::PvP, Mode::PvB};
// The flag of a mode: `mainMenuScript.isPractice`, `isPvP` or `isPvB`.
bool& Flag(Mode mode);
// Its name in tools and tests: "practice", "pvp", "pvb".
const char* Name(Mode mode);

// A set of modes.
struct Modes {
  unsigned bits = 0;
  constexpr Modes(std::initializer_list<Mode> modes) {
    for (Mode m : modes) bits |= 1u << int(m);
  }
  constexpr bool Has(Mode m) const { return bits & (1u << int(m)); }
};

// The rules a game is played by: x01 or Cricket. The argument of the selection's loading
// routine: 0 for 301 and 501, 1 for Cricket. A new game with rules of its own defines its kind
// beside its row.
struct Kind {
  int id;
  constexpr bool operator==(const Kind&) const = default;
};
inline constexpr Kind kX01{0};
inline constexpr Kind kCricket{1};

// A button of the game selection.
struct Type {
  const char* name;                        // its caption: "501"
  bool* flag;                              // `selectGameScript.is501`
  Kind kind;                               // the game it leads to
  eng::StyleRef selectGameScript::*style;  // the field that holds its look (`_501`); null: moreBtns
  // The look (art), named by the field, and the icon on the selection's background beside the
  // button: painted in a medallion of radius r centred at c.
  eng::StyleRef (*look)(std::string name);
  const char* styleName;
  void (*medallion)(art::Canvas& canvas, eng::Vec2 c, float r);
};

// How a dart applies to a game (scripts/match/dartRules.h makes these from the controller's class).
struct DartRules {
  bool* flag;                                       // the controller's class-level `flag`
  int32_t* turn;                                    // and `turn`
  void (*lookUp)(Dart&, const char* tag);           // stores the controller in its field of the dart
  void (*apply)(Dart&, const HitRow&);              // score or marks
  std::string HitRow::*message;                     // the row's log line in this game
  std::optional<int32_t> (*score)(Dart&);           // the x01 score hit, for the callouts
  const char* logBeforeLookUp = nullptr;
  const char* logAfterLookUp = nullptr;
  // Cricket: the marks of the side on turn on the target of a row, for the callouts.
  std::optional<int32_t> (*marks)(Dart&, const HitRow* row) = nullptr;
};

// What the fuzzer checks of a running game's controller: its fields by name.
struct Numbers {
  std::optional<int32_t> turn, dartCount;
  std::vector<std::pair<std::string, int32_t>> scores;  // x01 scores
  std::vector<std::pair<std::string, int32_t>> marks;   // Cricket marks
};

// A game: one match controller and its scene.
struct Game {
  Kind kind;
  Modes modes;                          // the modes it is played in
  int sides;                            // 1: a game of one player (Solo), 2: a match
  const char* scene;                    // as the selection loads it ("pVp")
  const char* restartScene;             // as a restart loads it ("pvp"; the same scene)
  void (*build)(eng::Scene& scene);
  const char* tag;                      // of the controller's object
  DartRules dart;
  // The controller on the object with the tag, as the fuzzer sees it; empty without one.
  std::optional<Numbers> (*numbers)(eng::Scene& scene, const char* tag);
};

// The tables, in their order: the types as the selection shows them (the x01 types before
// Cricket, the order in which the restart tests them); the games as the dart tests them.
std::span<const Type> Types();
std::span<const Game> All();

// ---- The flags ----

// A button of the mode menu, or of the game selection: its flag on, the others of its group off.
void Choose(Mode mode);
void Choose(const Type& type);
// A new process: no mode and no type chosen.
void ChooseNothing();
// The mode chosen: the first of `isPractice`, `isPvP`, `isPvB` that is set.
std::optional<Mode> ChosenMode();
// The type chosen: the first type whose flag is set, in the table's order.
const Type* ChosenType();
// The type by its caption ("501"), or null.
const Type* FindType(std::string_view name);
// The types the game selection offers: those with a game in the chosen mode (every type while
// no mode is chosen), in the table's order.
std::vector<const Type*> Offered();
// Where an offered type's button is drawn, in reference units: its place in the selection's
// column (layout::selectGame::Button).
eng::Rect ButtonOf(const Type& type);

// ---- Which game ----

// The game the dart applies to: that of the chosen mode and the chosen type's kind (x01 before
// any type is chosen). Null without a mode.
const Game* Running();
// The game of a mode and a kind, or null.
const Game* Of(Mode mode, Kind kind);
// The game whose scene this is (letter case aside), or null.
const Game* OfScene(std::string_view scene);

enum class SceneSpelling {
  Selection,  // the game selection loads the x01 matches as "pVp" and "pVb"
  Restart,    // a restart loads them as "pvp" and "pvb" (the same scenes)
};
// The scene for the chosen mode and a kind of game. Empty when no mode has been chosen.
std::string_view MatchScene(Kind kind, SceneSpelling spelling);

}  // namespace games
