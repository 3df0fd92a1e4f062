#include "scripts/selectGameScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/mainMenuScript.h"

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
  gui.Texture({0, 0, 800, 1280}, background);
  if (gui.Button({270, 300, 515, 136}, _501)) {
    is301 = false, isCricket = false, is501 = true;
    StartRoutine(LoadingImg(0));
  }
  if (gui.Button({330, 595, 455, 136}, _301)) {
    is501 = false, isCricket = false, is301 = true;
    StartRoutine(LoadingImg(0));
  }
  if (gui.Button({290, 874, 495, 136}, _cricket)) {
    is301 = false, is501 = false, isCricket = true;
    StartRoutine(LoadingImg(1));
  }
  if (isLoading) {
    gui.Texture({0, 0, 800, 1280}, _LoadImg);
    gui.Label({400, 550, 10, 200}, "Loading...", loadLabel);
  }
}

eng::Routine selectGameScript::LoadingImg(int val) {
  isLoading = true;
  co_await eng::Wait(1.0);
  if (val == 0) {
    if (mainMenuScript::isPractice)
      eng::LoadScene("practiceGame");
    else if (mainMenuScript::isPvP)
      eng::LoadScene("pVp");
    else if (mainMenuScript::isPvB)
      eng::LoadScene("pVb");
  } else {
    if (mainMenuScript::isPractice || mainMenuScript::isPvP)
      eng::LoadScene("cricket");
    else if (mainMenuScript::isPvB)
      eng::LoadScene("cricVbot");
  }
}
