#include "scenes/scenes.h"
#include "scripts/games.h"

namespace game {

eng::SettingsStore::Domains SettingsDomains() {
  using D = eng::SettingsStore::Domain;
  return {{"vol", D{false, 0, 1}}, {"winOrLose", D{false, 0, 5}}, {"p1", D{true, 0, 0, 5}}, {"p2", D{true, 0, 0, 5}}};
}

void RegisterScenes(eng::Engine& engine) {
  // A value outside its key's domain reads as absent: a sound switch that draws no button, a
  // result screen for an outcome that does not exist, a name wider than its label.
  engine.settings.SetDomains(SettingsDomains());

  // Scene names are matched without regard to letter case: "pVp" and "pvp" are one scene.
  engine.Register("welcome", BuildWelcome);
  engine.Register("mainMenu", BuildMainMenu);
  engine.Register("getNames", BuildGetNames);
  engine.Register("selectGame", BuildSelectGame);
  engine.Register("win", BuildWin);
  // Every game's scene (scripts/games.h).
  for (const games::Game& g : games::All()) engine.Register(g.scene, g.build);
}

}  // namespace game
