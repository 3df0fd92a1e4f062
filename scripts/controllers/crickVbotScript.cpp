#include "scripts/controllers/crickVbotScript.h"

void crickVbotScript::Start() {
  ResetMatch();
  ResetBotTurn();
  BringBackKept();
}

void crickVbotScript::Update() {
  // 1. The back key opens the overlay; time runs on.
  BackKeyStep();
  // 2. The player's touches, only on the player's turn.
  if (InputAllowed()) InputStep();
  // 3. The bot's turn: one more BotPlay in every frame of it; only the first plays.
  BotStep();
  // 4. Markers (during the bot's turn BotPlay hides them).
  MarkerStep();
  // 5. End of turn, the player's or the bot's.
  EndOfTurnStep();
  // 6. The win: 1 the player has won, 2 the bot.
  WinStep(1, 2);
}

void crickVbotScript::NextTurn() { HandOverToOtherSide(); }

const crickVbotScript::AIRow& crickVbotScript::RowFor(const cricket::Marks& bot) {
  const int target = cricket::FirstOpen(bot);
  for (const AIRow& row : kAI)
    if (row.target == target) return row;
  return kAI[std::size(kAI) - 1];
}

eng::Vec3 crickVbotScript::AI() {
  const AIRow& row = RowFor(cricket::MarksOf(*this, 2));
  return BotPoint(row.x, row.y, row.z, eng::app().random);
}

void crickVbotScript::OnGUI() {
  if (isNativeAd) return;
  eng::GuiNow().ReferenceScaling(native_width, native_height);
  BotMatchSides(layout::cricVbot);
  MarkBoard();
}
