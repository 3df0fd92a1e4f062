#include "scripts/controllers/practiceGameScript.h"

#include "scripts/controllers/selectGameScript.h"
#include "scripts/layout.h"
#include "scripts/rules/x01Rules.h"

void practiceGameScript::SetStartScore() {
  score = x01::StartScore(selectGameScript::is301, selectGameScript::is501, score);
}

void practiceGameScript::Awake() { SetStartScore(); }

void practiceGameScript::Start() {
  ResetThrowState();
  SetStartScore();
  BringBackKept();
}

void practiceGameScript::ShowScore() {
  if (score3DText) score3DText->text = std::to_string(score);
}

void practiceGameScript::Update() {
  // 1. The back key opens the overlay; time runs on.
  BackKeyStep();
  // 2. The score on its label.
  ShowScore();
  // 3. Pick-up, put-back, throw, hold.
  if (InputAllowed()) InputStep();
  // 4. Finish: exactly zero; 3 for the result screen.
  if (x01::IsFinish(score)) Finish(3);
  // 5. Bust: below zero goes back to the turn's start, shown in this same frame.
  if (x01::UndoBust(score, preScore)) {
    ShowScore();
    StartNextTurn();
  }
  // 6. Markers.
  MarkerStep();
  // 7. End of turn: the third dart has been resolved.
  if (turn == 3 && !flag && score >= 1) {
    preScore = score;
    StartNextTurn();
  }
}

void practiceGameScript::OnGUI() { SoloGui(layout::practice::kPlayerBox, layout::practice::kPauseButton); }
