// The scenes outside the matches: welcome, the mode menu, the name entry, the game selection
// and the result screen.
#include "engine/audio.h"
#include "engine/text.h"
#include "scenes/links.h"
#include "scenes/look.h"
#include "scenes/scenes.h"
#include "scripts/getNamesScript.h"
#include "scripts/loadingAnimation.h"
#include "scripts/mainMenuScript.h"
#include "scripts/selectGameScript.h"
#include "scripts/welcomeScript.h"
#include "scripts/winScript.h"

namespace game {

namespace {
// The controller's object with its sound source (the screen's music, looped).
eng::Object& ScreenObject(eng::Scene& scene, const char* name, const char* music) {
  scene.camera.clearColor = look::kSceneBackdrop;
  eng::Object& o = scene.Create(name);
  auto& source = o.Add<eng::AudioSource>();
  if (music) source.clip = look::Music(music);
  source.loop = true;
  return o;
}
}  // namespace

void BuildWelcome(eng::Scene& scene) {
  eng::Object& o = ScreenObject(scene, "welcome", "welcomeMusic");
  eng::Object& prompt = scene.Create("ExitPopup");
  prompt.SetActive(false);
  auto& w = o.Add<welcomeScript>();
  w.background = look::Screen("background", "DARTS 3D");
  w.playBtn = look::Button("playBtn", "PLAY");
  w.volBtn = look::IconButton("volBtn", look::Icon::SoundOn);
  w.muteBtn = look::IconButton("muteBtn", look::Icon::SoundOff);
  w.likeBtn = look::IconButton("likeBtn", look::Icon::Rate);
  w.mgamesBtn = look::IconButton("mgamesBtn", look::Icon::MoreGames);
  w.ExitPopup = &prompt;
  w.likeUrl = kLikeUrl;
  w.mgamesUrl = kMoreGamesUrl;
  auto& p = prompt.Add<exitPrompt>();
  p.welcome = &w;
  p.picture = look::ExitPicture();
  p.yesBtn = look::Button("yesBtn", "YES");
  p.noBtn = look::Button("noBtn", "NO");
}

void BuildMainMenu(eng::Scene& scene) {
  auto& m = ScreenObject(scene, "mainMenu", "mainMenuMusic").Add<mainMenuScript>();
  m.background = look::Screen("background", "CHOOSE MODE");
  m.pracBtn = look::Button("pracBtn", "PRACTICE");
  m.pvpBtn = look::Button("pvpBtn", "2 PLAYERS");
  m.pvbBtn = look::Button("pvbBtn", "VS BOT");
}

void BuildGetNames(eng::Scene& scene) {
  auto& n = ScreenObject(scene, "getNames", "getNamesMusic").Add<getNamesScript>();
  n.background = look::NamesPicture();
  n.submitBtn = look::Button("submitBtn", "SUBMIT");
  n.textStyle = look::FieldStyle("textStyle");
}

void BuildSelectGame(eng::Scene& scene) {
  auto& s = ScreenObject(scene, "selectGame", "selectGameMusic").Add<selectGameScript>();
  s.background = look::Screen("background", "CHOOSE GAME");
  s._501 = look::Button("_501", "501");
  s._301 = look::Button("_301", "301");
  s._cricket = look::Button("_cricket", "CRICKET");
  s._LoadImg = look::Screen("_LoadImg", "");
  s.loadLabel = look::LabelStyle("loadLabel", 48, look::kScoreText, eng::Align::Center);
  // The screen's own text element with its loading dots.
  eng::Object& text = scene.Create("loadingText");
  auto& ui = text.Add<eng::UiText>();
  ui.rect = {300, 760, 200, 80};
  ui.style = look::LabelStyle("loadingText", 40, look::kScoreText, eng::Align::Center);
  text.Add<loadingAnimation>().Loading_text = "Loading";
}

void BuildWin(eng::Scene& scene) {
  auto& w = ScreenObject(scene, "win", nullptr).Add<winScript>();
  w.gameWin = look::Screen("gameWin", "YOU WIN!");
  w.gameLose = look::Screen("gameLose", "BOT WINS");
  w.gameOver = look::Screen("gameOver", "WELL DONE");
  w.playerWin = look::Screen("playerWin", "");
  w.playerName = look::LabelStyle("playerName", 60, look::kScoreText, eng::Align::Center);
  w.restartBtn = look::Button("restartBtn", "RESTART");
  w.menuBtn = look::Button("menuBtn", "MENU");
  w.winAudio = look::WinSound();
  w.loseAudio = look::LoseSound();
}

}  // namespace game
