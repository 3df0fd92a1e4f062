// The game's scenes, registered by name with the engine.
#pragma once

#include "engine/engine.h"

namespace game {

// Registers the scenes and the domains of the settings keys.
void RegisterScenes(eng::Engine& engine);
// The four keys of the settings store and their values: "vol" 0 or 1, "winOrLose" 0 to 5, the
// names "p1" and "p2" texts of at most 5 characters (longer ones are cut).
eng::SettingsStore::Domains SettingsDomains();

void BuildWelcome(eng::Scene& scene);
void BuildMainMenu(eng::Scene& scene);
void BuildGetNames(eng::Scene& scene);
void BuildSelectGame(eng::Scene& scene);
void BuildPracticeGame(eng::Scene& scene);
void BuildPvP(eng::Scene& scene);
void BuildPvB(eng::Scene& scene);
// "pVb" with its board (and camera) shifted elsewhere: for tools/bot-fit.
void BuildPvBAt(eng::Scene& scene, eng::Vec2 boardShift);
void BuildCricket(eng::Scene& scene);
void BuildCricVbot(eng::Scene& scene);
// "cricVbot" with its board (and camera) shifted elsewhere: for tools/bot-fit.
void BuildCricVbotAt(eng::Scene& scene, eng::Vec2 boardShift);
void BuildWin(eng::Scene& scene);

}  // namespace game
