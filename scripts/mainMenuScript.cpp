/*
 * Draws the mode menu, turns a button press into the static mode flags and the next scene, and
 * goes to "welcome" on the back key.
 */
#include "scripts/mainMenuScript.h"

#include "engine/audio.h"
#include "engine/engine.h"

void mainMenuScript::Awake() {
  audioBtn = eng::Settings().GetInt("vol");
  // The stored value works in reverse: 0 starts the sound, any other number leaves it unstarted.
  if (audioBtn == 0)
    if (auto* m = object().Get<eng::AudioSource>()) m->Play();
}

void mainMenuScript::Update() {
  if (eng::BackKeyReleased()) eng::LoadScene("welcome");
}

void mainMenuScript::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(native_width, native_height);
  gui.Texture({0, 0, 800, 1280}, background);
  if (gui.Button({270, 300, 513, 136}, pracBtn)) {
    eng::Log("*** Practice ***");
    // All three flags are written because statics outlive the scene: Practice chosen after PvP
    // must clear isPvP.
    isPvP = false, isPvB = false, isPractice = true;
    eng::LoadScene("selectGame");
  }
  if (gui.Button({330, 595, 455, 136}, pvpBtn)) {
    isPvB = false, isPractice = false, isPvP = true;
    eng::LoadScene("getNames");
    eng::Log("*** PvP ***");
  }
  if (gui.Button({290, 874, 495, 136}, pvbBtn)) {
    isPvP = false, isPractice = false, isPvB = true;
    eng::LoadScene("selectGame");
    eng::Log("*** PvB ***");
  }
}
