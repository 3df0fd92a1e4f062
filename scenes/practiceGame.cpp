// The scene "practiceGame": one player counts 301 or 501 down.
#include "engine/text.h"
#include "scenes/art.h"
#include "scenes/scenes.h"
#include "scenes/stage.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/layout.h"

namespace game {

// Sets up the solo countdown with the board at z = 0, the hold plane's -20 plus 20. BuildStage has
// to come first: it creates the matchStats object looked up here and the callouts to which
// AddFigures adds the checkout line.
void BuildPracticeGame(eng::Scene& scene) {
  Stage stage = BuildStage(scene, "practiceGame", "mainGame", {0, 0}, kPracticeHoldPlaneZ);
  eng::Object& label = AddScoreLabel(scene, "score3DText", layout::practice::kScoreLabel, 85);

  // The onTurn callback captures this controller by reference, so it reads the current score
  // whenever it is called and must not outlive the controller.
  auto& c = AddController<practiceGameScript>(stage);
  c.score3DText = label.Get<eng::TextLabel>();
  c.pActive = art::PlayerBadge("pActive", true, texts::Of(texts::T::P1));
  scene.Find("matchStats")->Get<matchStats>()->sides = 1;
  AddFigures(scene, layout::practice::kFigures, {}, true).onTurn = [&c]() -> std::optional<matchFigures::OnTurn> {
    return matchFigures::OnTurn{c.score, DartsInHand<practiceGameScript>()};
  };
}

}  // namespace game
