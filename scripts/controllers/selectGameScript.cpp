#include "scripts/controllers/selectGameScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/games.h"
#include "scripts/layout.h"
#include "scripts/texts.h"

void selectGameScript::Awake() {
  // A stale result is never shown after a new game has been chosen.
  eng::Settings().SetInt("winOrLose", 0);
  audioBtn = eng::Settings().GetInt("vol");
  if (audioBtn == 0)
    if (auto* m = object().Get<eng::AudioSource>()) m->Play();
}

void selectGameScript::Update() {
  if (eng::BackKeyReleased()) eng::LoadScene("mainMenu");
}

void selectGameScript::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(native_width, native_height);
  gui.Texture(layout::kFull, background);
  // The buttons of the types offered in this mode, top to bottom (scripts/games.h): each sets
  // its flag and clears the others', then loads its kind of game.
  const std::vector<const games::Type*> offered = games::Offered();
  for (size_t i = 0; i < offered.size(); ++i)
    if (gui.Button(layout::selectGame::Button(i, offered.size()), Look(*offered[i]))) {
      games::Choose(*offered[i]);
      StartRoutine(LoadingImg(offered[i]->kind.id));
    }
  if (isLoading) {
    gui.Texture(layout::kFull, _LoadImg);
    gui.Label(layout::selectGame::kLoadLabel, texts::Of(texts::T::LoadingLabel), loadLabel);
  }
}

eng::Routine selectGameScript::LoadingImg(int val) {
  isLoading = true;
  co_await eng::Wait(1.0);
  // The kind of game: 0 for 301 and 501, 1 for Cricket; with no mode chosen nothing is loaded.
  const std::string_view scene = games::MatchScene(games::Kind{val}, games::SceneSpelling::Selection);
  if (!scene.empty()) eng::LoadScene(scene);
}
