#include "scenes/scenes.h"

namespace game {

void RegisterScenes(eng::Engine& engine) {
  engine.Register("welcome", [](eng::Scene&) {});
#if __has_include("scenes/art.h")
  engine.Register("practiceGame", BuildPracticeGame);
#endif
}

}  // namespace game
