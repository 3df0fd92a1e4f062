// The x01 match between two players who share the phone: 301 or 501 each, three darts a turn,
// every dart counting from the first. A score below zero is a bust and goes back to the
// turn's start; the first to reach exactly zero, with any region, wins.
#pragma once

#include <cstdint>

#include "engine/text.h"
#include "scripts/match.h"

class pVpScript : public Match<pVpScript> {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  static constexpr ThrowRules kRules{.secondTemplateForP2 = true,
                                     .thirdImpulse = {0, 30, 120},
                                     .pickUpLog = ThrowRules::PickUpLog::TurnAndDartCount,
                                     .restartScene = "pvp"};

  // The dart lowers the score of the side on turn; a bust is undone here.
  int32_t score1 = 0;
  int32_t score2 = 0;
  int32_t preScore1 = 0;
  int32_t preScore2 = 0;

  // Scene values.
  eng::TextLabel* p1Score = nullptr;
  eng::TextLabel* p2Score = nullptr;
  eng::StyleRef player2;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;

  void NextTurn();
};
