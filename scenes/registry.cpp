#include "scenes/scenes.h"

namespace game {

void RegisterScenes(eng::Engine& engine) {
  // Scene names are matched without regard to letter case: "pVp" and "pvp" are one scene.
  engine.Register("welcome", BuildWelcome);
  engine.Register("mainMenu", BuildMainMenu);
  engine.Register("getNames", BuildGetNames);
  engine.Register("selectGame", BuildSelectGame);
  engine.Register("practiceGame", BuildPracticeGame);
  engine.Register("win", BuildWin);
}

}  // namespace game
