#include "scenes/scenes.h"

namespace game {

void RegisterScenes(eng::Engine& engine) {
  engine.Register("welcome", [](eng::Scene&) {});
  engine.Register("practiceGame", BuildPracticeGame);
}

}  // namespace game
