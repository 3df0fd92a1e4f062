// The practice game: one player counts 301 or 501 down to exactly zero, three darts a turn.
// A score below zero is a bust and goes back to the turn's start; the board is cleared one
// second after each turn; exactly zero finishes the game at once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text.h"
#include "scripts/match/solo.h"

class practiceGameScript : public Solo<practiceGameScript> {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  static constexpr ThrowRules kRules{
      .planeZ = -20, .pickUpLog = ThrowRules::PickUpLog::TurnPlusPlus, .restartScene = "practiceGame"};

  int32_t score = 0;
  int32_t preScore = 0;
  eng::TextLabel* score3DText = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;

  // `NextTurn` (Solo) logs this first.
  std::string NextTurnLine() const { return "***NextTurn***   " + std::to_string(preScore); }

 private:
  void SetStartScore();
  void ShowScore();
};
