#include "scripts/controllers/pVpScript.h"

void pVpScript::Start() {
  ResetThrowState();
  BringBackKept();
}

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
  // 5. End of turn; 6. bust of player 1; 7., 8. a finish: 4 player 1, 5 player 2; 9. bust of
  // player 2.
  EndOfTurnBustsAndFinishes(p1Score, p2Score, 4, 5);
}

void pVpScript::NextTurn() { HandOver(); }

void pVpScript::OnGUI() {
  if (isNativeAd) return;
  eng::GuiNow().ReferenceScaling(native_width, native_height);
  PlayerBoxes(layout::pvp, pActive, pDactive, pActive, pDactive);
  NameLabels(layout::pvp, player2);
  PauseButton(layout::pvp.pauseButton);
}
