#include "scripts/pVpScript.h"

#include "scripts/selectGameScript.h"
#include "scripts/x01Rules.h"

void pVpScript::Awake() {
  score1 = score2 = x01::StartScore(selectGameScript::is301, selectGameScript::is501);
}

void pVpScript::Start() { ResetThrowState(); }

void pVpScript::Update() {
  // 1. Both scores on their labels.
  WriteScore(p1Score, score1);
  WriteScore(p2Score, score2);
  // 2. The back key opens the overlay; time runs on.
  BackKeyStep();
  // 3. Pick-up, put-back, throw, hold: either player, with the same touch.
  if (InputAllowed()) InputStep();
  // 4. Markers.
  MarkerStep();
  // 5. End of turn: both scores as they stand start the next turn.
  if (x01::TurnEnded(turn, flag, score1, score2)) {
    preScore1 = score1;
    preScore2 = score2;
    StartWait();
  }
  // 6. Bust of player 1, shown in this same frame: a score below zero is never drawn.
  if (x01::UndoBust(score1, preScore1)) {
    WriteScore(p1Score, score1);
    StartWait();
  }
  // 7., 8. A finish.
  if (x01::IsFinish(score1)) Decide(4);
  if (x01::IsFinish(score2)) Decide(5);
  // 9. Bust of player 2.
  if (x01::UndoBust(score2, preScore2)) {
    WriteScore(p2Score, score2);
    StartWait();
  }
}

void pVpScript::NextTurn() { HandOver(); }

void pVpScript::OnGUI() {
  if (isNativeAd) return;
  eng::GuiNow().ReferenceScaling(native_width, native_height);
  PlayerBoxes(layout::pvp, pActive, pDactive, pActive, pDactive);
  NameLabels(layout::pvp, player2);
  PauseButton(layout::pvp.pauseButton);
}
