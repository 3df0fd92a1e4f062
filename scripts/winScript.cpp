/*
 * Draws the result screen from the stored "winOrLose" code, sounds it once, and leads to a rematch
 * in the same mode and game or back to the main menu.
 */
#include "scripts/winScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/mainMenuScript.h"
#include "scripts/selectGameScript.h"

void winScript::Start() { audioPlayed = false; }

void winScript::Update() {
  if (eng::BackKeyReleased()) eng::Log("Exit");
}

void winScript::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(native_width, native_height);
  // Must be read before playAudio(), which picks its clip by pvbWin.
  pvbWin = eng::Settings().GetInt("winOrLose");
  const eng::Rect full{0, 0, 800, 1280};
  switch (pvbWin) {
    case 1: gui.Texture(full, gameWin), playAudio(); break;
    case 2: gui.Texture(full, gameLose), playAudio(); break;
    case 3: gui.Texture(full, gameOver), playAudio(); break;
    case 4:
    // Codes 4 and 5 share a picture and differ only in the name: 4 with "ANN" stored under "p1"
    // shows "ANN WIN".
    case 5:
      gui.Texture(full, playerWin);
      gui.Label({160, 95, 100, 100}, eng::Settings().GetText(pvbWin == 4 ? "p1" : "p2") + " WIN", playerName);
      playAudio();
      break;
    default: break;  // no result: only the buttons
  }
  if (gui.Button({175, 400, 513, 136}, restartBtn)) {
    eng::Log("*** Restart ***");
    eng::Settings().SetInt("winOrLose", 0);
    // 301 and 501 load the same scene within each mode, so one flag covers both.
    const bool x01 = selectGameScript::is301 || selectGameScript::is501;
    const bool cricket = selectGameScript::isCricket;
    if (mainMenuScript::isPractice) {
      if (x01) eng::LoadScene("practiceGame");
      if (cricket) eng::LoadScene("cricket");
    }
    if (mainMenuScript::isPvP) {
      if (x01) eng::LoadScene("pvp");
      if (cricket) eng::LoadScene("cricket");
    }
    if (mainMenuScript::isPvB) {
      if (x01) eng::LoadScene("pvb");
      if (cricket) eng::LoadScene("cricVbot");
    }
  }
  if (gui.Button({175, 630, 513, 136}, menuBtn)) eng::LoadScene("mainMenu");
}

void winScript::playAudio() {
  if (eng::Settings().GetInt("vol") == 0 && !audioPlayed)
    if (auto* source = object().Get<eng::AudioSource>()) source->PlayOneShot(pvbWin == 2 ? loseAudio : winAudio, 1.0f);
  // Set even when "vol" mutes the clip, so later passes stay silent until Start() clears it.
  audioPlayed = true;
}
