// The game's scenes, registered by name with the engine.
#pragma once

#include "engine/engine.h"

namespace game {

void RegisterScenes(eng::Engine& engine);

void BuildWelcome(eng::Scene& scene);
void BuildMainMenu(eng::Scene& scene);
void BuildGetNames(eng::Scene& scene);
void BuildSelectGame(eng::Scene& scene);
void BuildPracticeGame(eng::Scene& scene);
void BuildWin(eng::Scene& scene);

}  // namespace game
