#include "scripts/controllers/pVbScript.h"

void pVbScript::Start() {
  ResetThrowState();
  ResetBotTurn();
  BringBackKept();
}

void pVbScript::Update() {
  // 1. Both scores on their labels.
  WriteScore(p1Score, score1);
  WriteScore(botScore, score2);
  // 2. The back key opens the overlay; time runs on.
  BackKeyStep();
  // 3. The player's touches, only on the player's turn.
  if (InputAllowed()) InputStep();
  // 4. The bot's turn: one more BotPlay in every frame of it; only the first plays.
  BotStep();
  // 5. Markers (during the bot's turn BotPlay hides them).
  MarkerStep();
  // 6. End of turn; 7. bust of the player; 8., 9. a finish: 1 the player, 2 the bot; 10. bust
  // of the bot, which also ends its turn: no further dart of it is thrown.
  EndOfTurnBustsAndFinishes(p1Score, botScore, 1, 2, /*bustEndsSide2sTurn=*/true);
}

void pVbScript::NextTurn() {
  HandOverToOtherSide();
  Say("");
}

const pVbScript::AIRow& pVbScript::RowFor(int32_t score) {
  for (const AIRow& row : kAI)
    if (score >= row.from && score <= row.to) return row;
  return kAI[std::size(kAI) - 1];
}

eng::Vec3 pVbScript::AI() {
  const AIRow& row = RowFor(score2);
  return BotPoint(row.x, row.y, kPlacementZ, eng::app().random);
}

void pVbScript::Say(std::string_view text) {
  if (botText) botText->text = std::string(text);
}

void pVbScript::OnGUI() {
  if (isNativeAd) return;
  eng::GuiNow().ReferenceScaling(native_width, native_height);
  BotMatchSides(layout::pvb);
}
