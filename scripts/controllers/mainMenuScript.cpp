/*
 * Draws the main menu and turns a button press into a mode, passed to games::Choose, and a scene
 * change. The back key leads to the welcome scene, and the menu's audio plays only when "vol" is
 * 0.
 */
#include "scripts/controllers/mainMenuScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/games.h"
#include "scripts/layout.h"

void mainMenuScript::Awake() {
  audioBtn = eng::Settings().GetInt("vol");
  if (audioBtn == 0)
    if (auto* m = object().Get<eng::AudioSource>()) m->Play();
}

void mainMenuScript::Update() {
  if (eng::BackKeyReleased()) eng::LoadScene("welcome");
}

void mainMenuScript::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(native_width, native_height);
  gui.Texture(layout::kFull, background);
  if (gui.Button(layout::mainMenu::kPractice, pracBtn)) {
    eng::Log("*** Practice ***");
    games::Choose(games::Mode::Practice);
    eng::LoadScene("selectGame");
  }
  // Two players enter their names first; the name entry itself goes on to selectGame.
  if (gui.Button(layout::mainMenu::kTwoPlayers, pvpBtn)) {
    games::Choose(games::Mode::PvP);
    eng::LoadScene("getNames");
    eng::Log("*** PvP ***");
  }
  if (gui.Button(layout::mainMenu::kVsBot, pvbBtn)) {
    games::Choose(games::Mode::PvB);
    eng::LoadScene("selectGame");
    eng::Log("*** PvB ***");
  }
}
