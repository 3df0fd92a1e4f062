// The x01 match between two players who share the phone: 301 or 501 each, three darts a turn,
// every dart counting from the first. A score below zero is a bust and goes back to the
// turn's start; the first to reach exactly zero, with any region, wins.
#pragma once

#include <cstdint>

#include "engine/text.h"
#include "scripts/match/match.h"
#include "scripts/match/x01Match.h"

class pVpScript : public X01Match<Match<pVpScript>> {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  static constexpr ThrowRules kRules{.secondTemplateForP2 = true,
                                     .thirdImpulse = {0, 30, 120},
                                     .pickUpLog = ThrowRules::PickUpLog::TurnAndDartCount,
                                     .restartScene = "pvp"};

  // Scene values.
  eng::TextLabel* p1Score = nullptr;
  eng::TextLabel* p2Score = nullptr;
  eng::StyleRef player2;

  void Start() override;
  void Update() override;
  void OnGUI() override;

  void NextTurn();
};
