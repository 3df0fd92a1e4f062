// The Cricket match between two players who share the phone, also played as practice Cricket
// (then without names): three darts a turn, and the first side with three marks on each of
// 20, 19, 18, 17, 16, 15 and the bull has won.
#pragma once

#include <cstdint>

#include "scripts/match/cricketMatch.h"

class crickScript : public CricketMatch<Match<crickScript>> {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  static constexpr ThrowRules kRules{.secondTemplateForP2 = true,
                                     .thirdImpulse = {0, 30, 120},
                                     .pickUpLog = ThrowRules::PickUpLog::TurnAndDartCount,
                                     .restartScene = "cricket"};

  // Scene values.
  eng::StyleRef player2;  // player 2's name

  void Start() override;
  void Update() override;
  void OnGUI() override;

  void NextTurn();
};
