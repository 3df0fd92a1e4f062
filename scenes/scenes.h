// The game's scenes, registered by name with the engine.
#pragma once

#include "engine/engine.h"

namespace game {

void RegisterScenes(eng::Engine& engine);

void BuildPracticeGame(eng::Scene& scene);

}  // namespace game
