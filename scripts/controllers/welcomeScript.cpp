#include "scripts/controllers/welcomeScript.h"

#include "engine/engine.h"
#include "scripts/layout.h"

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
  gui.Texture(layout::kFull, background);
  if (gui.Button(layout::welcome::kPlay, playBtn)) {
    eng::Log("*** Play ***");
    eng::LoadScene("mainMenu");
  }
  // The press changes "vol" at once; the picture follows with the next frame's refresh of
  // audioBtn, so only one of the two sound buttons is drawn in a pass.
  if (audioBtn == 0 && gui.Button(layout::welcome::kSound, volBtn)) {
    eng::Log("*** Vol ***");
    eng::Settings().SetInt("vol", 1);
    if (auto* m = music()) m->Stop();
  }
  if (audioBtn == 1 && gui.Button(layout::welcome::kSound, muteBtn)) {
    eng::Log("*** Vol ***");
    eng::Settings().SetInt("vol", 0);
    if (auto* m = music()) m->Play();
  }
  if (gui.Button(layout::welcome::kRate, likeBtn)) eng::app().OpenUrl(likeUrl);
  if (gui.Button(layout::welcome::kMoreGames, mgamesBtn)) eng::app().OpenUrl(mgamesUrl);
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
  gui.Texture(layout::kFull, welcome->background);
  gui.Texture(layout::kFull, picture);
  if (gui.Button(yesRect, yesBtn)) welcome->Yes();
  if (gui.Button(noRect, noBtn)) welcome->No();
}
