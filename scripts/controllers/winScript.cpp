/*
 * Shows how the last game ended and leads on to a rematch or the main menu. The outcome comes from
 * the "winOrLose" setting, which OnGUI reads in each pass to pick the picture. Each pass with an
 * outcome also calls playAudio, and audioPlayed, cleared in Start, holds that to one attempt.
 */
#include "scripts/controllers/winScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/games.h"
#include "scripts/layout.h"
#include "scripts/texts.h"

void winScript::Start() { audioPlayed = false; }

void winScript::Update() {
  if (eng::BackKeyReleased()) eng::Log("Exit");
}

void winScript::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(native_width, native_height);
  pvbWin = eng::Settings().GetInt("winOrLose");
  const eng::Rect full = layout::kFull;
  switch (pvbWin) {
    case 1: gui.Texture(full, gameWin), playAudio(); break;
    case 2: gui.Texture(full, gameLose), playAudio(); break;
    case 3: gui.Texture(full, gameOver), playAudio(); break;
    case 4:
    case 5:
      gui.Texture(full, playerWin);
      gui.Label(layout::win::kName, eng::Settings().GetText(pvbWin == 4 ? "p1" : "p2") + texts::Of(texts::T::WinSuffix), playerName);
      playAudio();
      break;
    default: break;  // no result: only the buttons
  }
  if (gui.Button(layout::win::kRestart, restartBtn)) {
    eng::Log("*** Restart ***");
    // Cleared before the scene loads, so that the finished game's outcome is not carried into the
    // next one.
    eng::Settings().SetInt("winOrLose", 0);
    // The same kind of game again, by the type flags (the x01 types are read before Cricket).
    if (const games::Type* type = games::ChosenType()) {
      const std::string_view scene = games::MatchScene(type->kind, games::SceneSpelling::Restart);
      if (!scene.empty()) eng::LoadScene(scene);
    }
  }
  if (gui.Button(layout::win::kMenu, menuBtn)) eng::LoadScene("mainMenu");
}

void winScript::playAudio() {
  if (eng::Settings().GetInt("vol") == 0 && !audioPlayed)
    if (auto* source = object().Get<eng::AudioSource>()) source->PlayOneShot(pvbWin == 2 ? loseAudio : winAudio, 1.0f);
  // Set even with the sound off or no source on the object, so nothing plays late in this visit.
  audioPlayed = true;
}
