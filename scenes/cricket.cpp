// The Cricket scenes: "cricket", two players on one phone (also practice Cricket), and
// "cricVbot", the player against the bot. Around the GUI's mark symbols the scene shows a panel
// with the targets over their columns and whose row is which.
#include <string>

#include "scenes/art.h"
#include "scenes/scenes.h"
#include "scenes/stage.h"
#include "scripts/controllers/crickScript.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/controllers/mainMenuScript.h"
#include "scripts/layout.h"

namespace game {

namespace {

// Between the board (z = -8) and the darts the player holds (z = -15).
constexpr float kPanelZ = -13;

// The mark symbols, and the panel behind them painted for this screen.
template <class C>
void AddMarkBoard(eng::Scene& scene, C& c, const art::MarkBoardRows& rows) {
  c.score0 = art::MarkSymbol("score0", 0);
  c.score1 = art::MarkSymbol("score1", 1);
  c.score2 = art::MarkSymbol("score2", 2);
  c.score3 = art::MarkSymbol("score3", 3);
  AddScreenPanel(scene, "markBoard", layout::markBoard::kPanel, kPanelZ,
                 [rows](eng::Vec2 scale) { return art::MarkBoardPanel(scale, rows); });
  CalloutsAboveBoard(scene);
}

}  // namespace

void BuildCricket(eng::Scene& scene) {
  Stage stage = BuildStage(scene, "cricket", "mainGameCric");
  auto& c = AddController<crickScript>(stage);
  AddPlayerBoxes(c);
  // Player 2's name rectangle starts 35 units into its box: from its left edge, the name stands
  // over the box.
  c.player1 = art::MatchNameStyle("player1", art::kSide1Text);
  c.player2 = art::MatchNameStyle("player2", art::kSide2Text, eng::Align::Left);
  // The rows carry the players' names, as the name entry left them (practice: none).
  std::string name1 = texts::Of(texts::T::P1), name2 = texts::Of(texts::T::P2);
  if (!mainMenuScript::isPractice) {
    if (std::string n = eng::Settings().GetText("p1"); !n.empty()) name1 = n;
    if (std::string n = eng::Settings().GetText("p2"); !n.empty()) name2 = n;
  }
  AddMarkBoard(scene, c, {name1, name2, art::pal::kRed, art::pal::kGold});
  AddFigures(scene, layout::cricket.figures1, layout::cricket.figures2, false);
}

void BuildCricVbot(eng::Scene& scene) { BuildCricVbotAt(scene, kCricketBotBoardShift); }

void BuildCricVbotAt(eng::Scene& scene, eng::Vec2 boardShift) {
  Stage stage = BuildStage(scene, "cricVbot", "mainGameCricBot", boardShift);
  auto& c = AddController<crickVbotScript>(stage);
  AddPlayerBoxes(c);
  // "Player"'s rectangle starts 5 units left of its box: from its right edge, the word stands
  // over the box.
  c.player1 = art::MatchNameStyle("player1", art::kSide1Text, eng::Align::Right);
  AddMarkBoard(scene, c, {texts::Of(texts::T::You), texts::Of(texts::T::Bot), art::pal::kRed, art::pal::kGold});
  AddFigures(scene, layout::cricVbot.figures1, layout::cricVbot.figures2, false);
}

}  // namespace game
