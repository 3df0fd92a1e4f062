/*
 * Turns a button press into a game type and a delayed scene load. The press sets the class-level
 * flags, which outlive this scene, and starts LoadingImg. That routine raises isLoading, which
 * makes OnGUI cover the screen, and a second later asks MatchScene for the name.
 */
#include "scripts/selectGameScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/matchScene.h"
#include "scripts/layout.h"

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
  if (gui.Button(layout::selectGame::k501, _501)) {
    // One flag is left set, because a restart from the result screen reads the same three again.
    is301 = false, isCricket = false, is501 = true;
    StartRoutine(LoadingImg(0));
  }
  if (gui.Button(layout::selectGame::k301, _301)) {
    is501 = false, isCricket = false, is301 = true;
    StartRoutine(LoadingImg(0));
  }
  if (gui.Button(layout::selectGame::kCricket, _cricket)) {
    is301 = false, is501 = false, isCricket = true;
    StartRoutine(LoadingImg(1));
  }
  // Drawn after the buttons, so that the loading picture covers them.
  if (isLoading) {
    gui.Texture(layout::kFull, _LoadImg);
    gui.Label(layout::selectGame::kLoadLabel, "Loading...", loadLabel);
  }
}

eng::Routine selectGameScript::LoadingImg(int val) {
  isLoading = true;
  co_await eng::Wait(1.0);
  // 0 for 301 and 501, 1 for Cricket; with no mode chosen nothing is loaded.
  const std::string_view scene = MatchScene(val == 1, SceneSpelling::Selection);
  if (!scene.empty()) eng::LoadScene(scene);
}
