#include "scripts/controllers/getNamesScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/layout.h"

void getNamesScript::Awake() {
  player1 = eng::Settings().GetText("p1");
  player2 = eng::Settings().GetText("p2");
  audioBtn = eng::Settings().GetInt("vol");
  if (audioBtn == 0)
    if (auto* m = object().Get<eng::AudioSource>()) m->Play();
}

void getNamesScript::Update() {
  // Leaving by the back key keeps the names stored before; the edits are dropped.
  if (eng::BackKeyReleased()) eng::LoadScene("mainMenu");
}

void getNamesScript::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(native_width, native_height);
  gui.Texture(layout::kFull, background);
  player1 = gui.TextField(layout::getNames::kName1, player1, kMaxNameLength, textStyle);
  player2 = gui.TextField(layout::getNames::kName2, player2, kMaxNameLength, textStyle);
  if (gui.Button(layout::getNames::kSubmit, submitBtn)) {
    eng::Log("Player 1 -> " + player1);
    eng::Log("Player 2 -> " + player2);
    // Stored as they stand: no trimming, empty or equal names are fine.
    eng::Settings().SetText("p1", player1);
    eng::Settings().SetText("p2", player2);
    eng::LoadScene("selectGame");
  }
}
