// The x01 match scenes: "pVp", two players on one phone, and "pVb", the player against the bot.
#include "engine/text.h"
#include "scenes/art.h"
#include "scenes/scenes.h"
#include "scenes/stage.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/pVbScript.h"
#include "scripts/controllers/pVpScript.h"
#include "scripts/layout.h"

namespace game {

namespace {

// The score of the side on turn in full colour, the waiting side's dimmed, so that whose turn
// it is shows in the numbers as well as in the boxes.
class TurnTint : public eng::Component {
 public:
  int side = 1;
  void Update() override {
    const bool onTurn = side == 1 ? GameController::p1Active : GameController::p2Active;
    if (auto* label = object().Get<eng::TextLabel>()) label->color = onTurn ? art::kScoreText : art::kScoreTextWaiting;
  }
};

eng::TextLabel* Label(eng::Scene& scene, const char* field, eng::Vec2 at, float height) {
  return AddScoreLabel(scene, field, at, height).Get<eng::TextLabel>();
}

eng::TextLabel* Score(eng::Scene& scene, const char* field, eng::Vec2 at, int side) {
  eng::TextLabel* label = Label(scene, field, at, kMatchScoreHeight);
  label->object().Add<TurnTint>().side = side;
  return label;
}

}  // namespace

void BuildPvP(eng::Scene& scene) {
  Stage stage = BuildStage(scene, "pVp", "mainGamePvP");
  auto& c = AddController<pVpScript>(stage);
  c.p1Score = Score(scene, "p1Score", layout::pvp.score1, 1);
  c.p2Score = Score(scene, "p2Score", layout::pvp.score2, 2);
  AddPlayerBoxes(c);
  // Player 1's name rectangle starts 30 units into a box 126 wide: from its left edge, the name
  // stands over the box.
  c.player1 = art::MatchNameStyle("player1", art::kSide1Text, eng::Align::Left);
  c.player2 = art::MatchNameStyle("player2", art::kSide2Text);
  AddFigures(scene, layout::pvp.figures1, layout::pvp.figures2, true).onTurn = [&c]() -> std::optional<matchFigures::OnTurn> {
    return matchFigures::OnTurn{GameController::p2Active ? c.score2 : c.score1, DartsInHand<pVpScript>()};
  };
}

void BuildPvB(eng::Scene& scene) { BuildPvBAt(scene, kBotBoardShift); }

void BuildPvBAt(eng::Scene& scene, eng::Vec2 boardShift) {
  Stage stage = BuildStage(scene, "pVb", "mainGamePvB", boardShift);
  auto& c = AddController<pVbScript>(stage);
  c.p1Score = Score(scene, "p1Score", layout::pvb.score1, 1);
  c.botScore = Score(scene, "botScore", layout::pvb.score2, 2);
  c.botText = Label(scene, "botText", layout::pvb.botText, kBotTextHeight);
  AddPlayerBoxes(c);
  c.player1 = art::MatchNameStyle("player1", art::kSide1Text);
  // The bot takes no hint.
  AddFigures(scene, layout::pvb.figures1, layout::pvb.figures2, true).onTurn = [&c]() -> std::optional<matchFigures::OnTurn> {
    if (!GameController::p1Active) return std::nullopt;
    return matchFigures::OnTurn{c.score1, DartsInHand<pVbScript>()};
  };
}

}  // namespace game
