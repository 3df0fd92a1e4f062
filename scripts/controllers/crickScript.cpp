#include "scripts/controllers/crickScript.h"

#include "scripts/controllers/mainMenuScript.h"

void crickScript::Start() {
  ResetMatch();
  BringBackKept();
}

void crickScript::Update() {
  // 1. The back key opens the overlay; time runs on.
  BackKeyStep();
  // 2. Pick-up, put-back, throw, hold: either player, with the same touch.
  if (InputAllowed()) InputStep();
  // 3. Markers.
  MarkerStep();
  // 4. End of turn.
  EndOfTurnStep();
  // 5. The win: 4 player 1 has won, 5 player 2.
  WinStep(4, 5);
}

void crickScript::NextTurn() { HandOver(" P2 Active", " P1 Active"); }

void crickScript::OnGUI() {
  if (isNativeAd) return;
  eng::GuiNow().ReferenceScaling(native_width, native_height);
  PlayerBoxes(layout::cricket, pActive, pDactive, pActive, pDactive);
  if (!mainMenuScript::isPractice) NameLabels(layout::cricket, player2);
  PauseButton(layout::cricket.pauseButton);
  MarkBoard();
}
