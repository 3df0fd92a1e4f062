#include "scripts/pVbScript.h"

#include "scripts/selectGameScript.h"
#include "scripts/x01Rules.h"

void pVbScript::Awake() {
  score1 = score2 = x01::StartScore(selectGameScript::is301, selectGameScript::is501);
}

void pVbScript::Start() {
  ResetThrowState();
  b = 0;
  hit = false;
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
  // 6. End of turn.
  if (x01::TurnEnded(turn, flag, score1, score2)) {
    preScore1 = score1;
    preScore2 = score2;
    StartWait();
  }
  // 7. Bust of the player, shown in this same frame.
  if (x01::UndoBust(score1, preScore1)) {
    WriteScore(p1Score, score1);
    StartWait();
  }
  // 8., 9. A finish: 1 the player has won, 2 the bot.
  if (x01::IsFinish(score1)) Decide(1);
  if (x01::IsFinish(score2)) Decide(2);
  // 10. Bust of the bot: its turn is over, and no further dart of it is thrown.
  if (x01::UndoBust(score2, preScore2)) {
    WriteScore(botScore, score2);
    turn = 3;
    StartWait();
  }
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
  BotMatchBoxes(layout::pvb);
  eng::GuiNow().Label(layout::pvb.name1, "Player", player1);
  PauseButton(layout::pvb.pauseButton);
}
