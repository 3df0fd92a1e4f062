// The x01 match scenes: "pVp", two players on one phone, and "pVb", the player against the bot.
#include "engine/text.h"
#include "scenes/art.h"
#include "scenes/scenes.h"
#include "scenes/stage.h"
#include "scripts/layout.h"
#include "scripts/pVbScript.h"
#include "scripts/pVpScript.h"

namespace game {

namespace {

eng::TextLabel* Label(eng::Scene& scene, const char* field, eng::Vec2 at, float height) {
  return AddScoreLabel(scene, field, at, height).Get<eng::TextLabel>();
}

}  // namespace

void BuildPvP(eng::Scene& scene) {
  Stage stage = BuildStage(scene, "pVp", "mainGamePvP");
  auto& c = AddController<pVpScript>(stage);
  c.p1Score = Label(scene, "p1Score", layout::pvp.score1, kMatchScoreHeight);
  c.p2Score = Label(scene, "p2Score", layout::pvp.score2, kMatchScoreHeight);
  c.pActive = art::PlayerBox("pActive", art::Who::Player, true);
  c.pDactive = art::PlayerBox("pDactive", art::Who::Player, false);
  c.player1 = art::MatchNameStyle("player1", art::kDartFlights1);
  c.player2 = art::MatchNameStyle("player2", art::kDartFlights2);
}

void BuildPvB(eng::Scene& scene) { BuildPvBAt(scene, kBotBoardShift); }

void BuildPvBAt(eng::Scene& scene, eng::Vec2 boardShift) {
  Stage stage = BuildStage(scene, "pVb", "mainGamePvB", boardShift);
  auto& c = AddController<pVbScript>(stage);
  c.p1Score = Label(scene, "p1Score", layout::pvb.score1, kMatchScoreHeight);
  c.botScore = Label(scene, "botScore", layout::pvb.score2, kMatchScoreHeight);
  c.botText = Label(scene, "botText", layout::pvb.botText, kBotTextHeight);
  c.pActive = art::PlayerBox("pActive", art::Who::Player, true);
  c.pDactive = art::PlayerBox("pDactive", art::Who::Player, false);
  c.botActive = art::PlayerBox("botActive", art::Who::Bot, true);
  c.botDactive = art::PlayerBox("botDactive", art::Who::Bot, false);
  c.player1 = art::MatchNameStyle("player1", art::kDartFlights1);
}

}  // namespace game
