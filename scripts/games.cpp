/*
 * Keeps the chosen mode and type as flags on the menu and selection classes, and works out from
 * them which game is running and which scene to load. Choose writes the flags; ChosenMode and
 * ChosenType read them back, and Offered, Running and MatchScene use those to search the tables.
 * Running and MatchScene find nothing until a mode is set.
 */
#include "scripts/games.h"

#include "engine/engine.h"
#include "scripts/controllers/mainMenuScript.h"
#include "scripts/layout.h"

namespace games {

bool& Flag(Mode mode) {
  switch (mode) {
    case Mode::Practice: return mainMenuScript::isPractice;
    case Mode::PvP: return mainMenuScript::isPvP;
    case Mode::PvB: break;
  }
  return mainMenuScript::isPvB;
}

const char* Name(Mode mode) {
  switch (mode) {
    case Mode::Practice: return "practice";
    case Mode::PvP: return "pvp";
    case Mode::PvB: break;
  }
  return "pvb";
}

void Choose(Mode mode) {
  for (Mode m : kModes) Flag(m) = m == mode;
}

void Choose(const Type& type) {
  // Types are matched by address, so the argument must be an element of Types(): a copy would
  // clear every flag and set none.
  for (const Type& t : Types()) *t.flag = &t == &type;
}

void ChooseNothing() {
  for (Mode m : kModes) Flag(m) = false;
  for (const Type& t : Types()) *t.flag = false;
}

std::optional<Mode> ChosenMode() {
  for (Mode m : kModes)
    if (Flag(m)) return m;
  return std::nullopt;
}

const Type* ChosenType() {
  for (const Type& t : Types())
    if (*t.flag) return &t;
  return nullptr;
}

const Type* FindType(std::string_view name) {
  for (const Type& t : Types())
    if (name == t.name) return &t;
  return nullptr;
}

std::vector<const Type*> Offered() {
  const std::optional<Mode> mode = ChosenMode();
  std::vector<const Type*> offered;
  for (const Type& t : Types())
    if (!mode || Of(*mode, t.kind)) offered.push_back(&t);
  return offered;
}

eng::Rect ButtonOf(const Type& type) {
  const std::vector<const Type*> offered = Offered();
  for (size_t i = 0; i < offered.size(); ++i)
    if (offered[i] == &type) return layout::selectGame::Button(i, offered.size());
  // A type with no game in the chosen mode has no button, hence the empty rectangle.
  return {};
}

const Game* Of(Mode mode, Kind kind) {
  for (const Game& g : All())
    if (g.kind == kind && g.modes.Has(mode)) return &g;
  return nullptr;
}

const Game* Running() {
  const std::optional<Mode> mode = ChosenMode();
  if (!mode) return nullptr;
  const Type* type = ChosenType();
  return Of(*mode, type ? type->kind : kX01);
}

const Game* OfScene(std::string_view scene) {
  for (const Game& g : All())
    if (eng::SameSceneName(scene, g.scene)) return &g;
  return nullptr;
}

std::string_view MatchScene(Kind kind, SceneSpelling spelling) {
  const std::optional<Mode> mode = ChosenMode();
  const Game* g = mode ? Of(*mode, kind) : nullptr;
  // No mode, or no game of this kind in it, gives an empty name, which the callers test for before
  // loading.
  if (!g) return {};
  return spelling == SceneSpelling::Selection ? g->scene : g->restartScene;
}

}  // namespace games
