// The scenes outside the matches: welcome, the mode menu, the name entry, the game selection
// and the result screen.
#include "engine/audio.h"
#include "engine/text.h"
#include "scenes/art.h"
#include "scenes/links.h"
#include "scenes/scenes.h"
#include "scenes/stage.h"
#include "scripts/controllers/getNamesScript.h"
#include "scripts/controllers/loadingAnimation.h"
#include "scripts/controllers/mainMenuScript.h"
#include "scripts/controllers/matchHistory.h"
#include "scripts/controllers/selectGameScript.h"
#include "scripts/controllers/welcomeScript.h"
#include "scripts/controllers/winScript.h"
#include "scripts/games.h"
#include "scripts/layout.h"
#include "scripts/texts.h"

namespace game {

namespace {
// The controller's object with its sound source (the screen's music, looped).
eng::Object& ScreenObject(eng::Scene& scene, const char* name, const char* music, int variant = 0) {
  scene.camera.clearColor = art::kSceneBackdrop;
  eng::Object& o = scene.Create(name);
  auto& source = o.Add<eng::AudioSource>();
  if (music) source.clip = art::ScreenMusic(music, variant);
  source.loop = true;
  // For the first match (the board's picture, meshes and colliders), while the menus show:
  // made before the screens' music, as a match can start a second after the menus do.
  game::PrepareStageAhead();
  return o;
}
}  // namespace

void BuildWelcome(eng::Scene& scene) {
  eng::Object& o = ScreenObject(scene, "welcome", "music", 0);
  eng::Object& prompt = scene.Create("ExitPopup");
  prompt.SetActive(false);
  auto& w = o.Add<welcomeScript>();
  w.background = art::WelcomeBackground();
  w.playBtn = art::PlayButton();
  w.volBtn = art::VolumeButton();
  w.muteBtn = art::MuteButton();
  w.likeBtn = art::RateButton();
  w.mgamesBtn = art::MoreGamesButton();
  w.ExitPopup = &prompt;
  w.likeUrl = kLikeUrl;
  w.mgamesUrl = kMoreGamesUrl;
  auto& p = prompt.Add<exitPrompt>();
  p.welcome = &w;
  p.picture = art::ExitPicture();
  p.yesBtn = art::YesButton();
  p.noBtn = art::NoButton();
  p.yesRect = art::kExitYes;
  p.noRect = art::kExitNo;
}

void BuildMainMenu(eng::Scene& scene) {
  auto& m = ScreenObject(scene, "mainMenu", "music", 1).Add<mainMenuScript>();
  m.background = art::ModeMenuBackground();
  m.pracBtn = art::PracticeButton();
  m.pvpBtn = art::TwoPlayersButton();
  m.pvbBtn = art::VsBotButton();
}

void BuildGetNames(eng::Scene& scene) {
  auto& n = ScreenObject(scene, "getNames", "music", 2).Add<getNamesScript>();
  n.background = art::NamesBackground();
  n.submitBtn = art::SubmitButton();
  n.textStyle = art::NameFieldStyle();
}

void BuildSelectGame(eng::Scene& scene) {
  auto& s = ScreenObject(scene, "selectGame", "music", 3).Add<selectGameScript>();
  s.background = art::GameSelectBackground();
  for (const games::Type& type : games::Types()) s.Look(type) = type.look(type.styleName);
  s._LoadImg = art::LoadingPicture();
  s.loadLabel = art::LoadLabelStyle();
  // The screen's own text element with its loading dots.
  eng::Object& text = scene.Create("loadingText");
  auto& ui = text.Add<eng::UiText>();
  ui.rect = layout::selectGame::kLoadingText;
  ui.style = art::LoadLabelStyle("loadingText");
  text.Add<loadingAnimation>().Loading_text = texts::Of(texts::T::LoadingText);
}

void BuildWin(eng::Scene& scene) {
  auto& w = ScreenObject(scene, "win", nullptr).Add<winScript>();
  w.gameWin = art::GameWinPicture();
  w.gameLose = art::GameLosePicture();
  w.gameOver = art::GameOverPicture();
  w.playerWin = art::PlayerWinPicture();
  w.playerName = art::PlayerNameStyle();
  w.restartBtn = art::RestartButton();
  w.menuBtn = art::MenuButton();
  w.winAudio = art::WinSound();
  w.loseAudio = art::LoseSound();

  // The last game's figures and the history, on the card of the outcome's picture, a text a
  // line, over the picture.
  auto& h = scene.Create("matchHistory").Add<matchHistory>();
  namespace card = layout::win;
  const auto column = [&](const char* name, float x, float width, float y, int lines, eng::StyleRef style) {
    std::vector<eng::UiText*> texts;
    for (int i = 0; i < lines; ++i) {
      auto& t = scene.Create(std::string(name) + std::to_string(i + 1)).Add<eng::UiText>();
      t.rect = {x, y + float(i) * card::kRowStep, width, card::kRowStep};
      t.style = style;
      t.overGui = true;
      texts.push_back(&t);
    }
    return texts;
  };
  h.rows = column("figureRow", card::kRowsX, card::kRowsW, card::kFiguresY, 5, art::CardRowsStyle());
  h.side1 = column("side1Figure", card::kSide1X, card::kSideW, card::kFiguresY, 5, art::CardValuesStyle());
  h.side2 = column("side2Figure", card::kSide2X, card::kSideW, card::kFiguresY, 5, art::CardValuesStyle());
  h.historyRows = column("historyRow", card::kRowsX, card::kRowsW, card::kHistoryY, 3, art::CardRowsStyle());
  h.historyValues = column("historyValue", card::kHistoryValuesX, card::kHistoryValuesW, card::kHistoryY, 3,
                           art::CardValuesStyle("cardValues", eng::Align::Right));
}

}  // namespace game
