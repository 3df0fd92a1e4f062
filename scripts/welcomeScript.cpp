#include "scripts/welcomeScript.h"

#include "engine/engine.h"

void welcomeScript::Awake() {
  audioBtn = eng::Settings().GetInt("vol");
  if (audioBtn == 0)
    if (auto* m = music()) m->Play();
}

void welcomeScript::Update() {
  if (eng::BackKeyReleased() && !(ExitPopup && ExitPopup->active())) {
    isNativead = true;
    if (ExitPopup) ExitPopup->SetActive(true);
  }
  audioBtn = eng::Settings().GetInt("vol");
}

void welcomeScript::OnGUI() {
  if (isNativead) return;
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(native_width, native_height);
  gui.Texture({0, 0, 800, 1280}, background);
  if (gui.Button({0, 870, 512, 136}, playBtn)) {
    eng::Log("*** Play ***");
    eng::LoadScene("mainMenu");
  }
  // The press changes "vol" at once; the picture follows with the next frame's refresh of
  // audioBtn, so only one of the two sound buttons is drawn in a pass.
  if (audioBtn == 0 && gui.Button({645, 870, 125, 125}, volBtn)) {
    eng::Log("*** Vol ***");
    eng::Settings().SetInt("vol", 1);
    if (auto* m = music()) m->Stop();
  }
  if (audioBtn == 1 && gui.Button({645, 870, 125, 125}, muteBtn)) {
    eng::Log("*** Vol ***");
    eng::Settings().SetInt("vol", 0);
    if (auto* m = music()) m->Play();
  }
  if (gui.Button({645, 720, 125, 125}, likeBtn)) eng::app().OpenUrl(likeUrl);
  if (gui.Button({645, 570, 125, 125}, mgamesBtn)) eng::app().OpenUrl(mgamesUrl);
}

void welcomeScript::Yes() {
  eng::app().Quit();
  eng::Log("Exit");
}

void welcomeScript::No() {
  isNativead = false;
  if (ExitPopup) ExitPopup->SetActive(false);
}

void exitPrompt::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(800, 1280);
  if (!welcome) return;
  // The welcome screen draws nothing while the prompt shows; its picture stays behind the
  // prompt's dimmed panel.
  gui.Texture({0, 0, 800, 1280}, welcome->background);
  gui.Texture({0, 0, 800, 1280}, picture);
  if (gui.Button(yesRect, yesBtn)) welcome->Yes();
  if (gui.Button(noRect, noBtn)) welcome->No();
}
