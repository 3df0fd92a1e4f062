// What the two x01 matches (two players, against the bot) share on top of the match pieces:
// both sides' scores and the frame steps after the markers, in their order: the turn's end,
// side 1's bust and finish, side 2's finish and bust.
//
// `Base` is the controller's Match or BotMatch (as for CricketMatch): pVpScript is an
// X01Match<Match<pVpScript>>.
#pragma once

#include <cstdint>

#include "engine/text.h"
#include "scripts/controllers/selectGameScript.h"
#include "scripts/rules/x01Rules.h"

template <class Base>
class X01Match : public Base {
 public:
  // The remaining points of each side, lowered by the dart; a bust is undone here.
  int32_t score1 = 0;
  int32_t score2 = 0;
  // Both scores as they stood when the last turn ended: the start of the current turn.
  int32_t preScore1 = 0;
  int32_t preScore2 = 0;

  // On creation: both start at 301 or 501, by the game type chosen.
  void Awake() override { score1 = score2 = x01::StartScore(selectGameScript::is301, selectGameScript::is501); }

 protected:
  // `outcome1`, `outcome2`: what "winOrLose" stores when side 1 or side 2 finishes. Against
  // the bot its bust also ends its turn (`turn` 3), so that it throws no further dart.
  void EndOfTurnBustsAndFinishes(eng::TextLabel* label1, eng::TextLabel* label2, int32_t outcome1, int32_t outcome2,
                                 bool bustEndsSide2sTurn = false) {
    using Self = typename Base::Controller;
    // The turn's end: both scores as they stand start the next turn.
    if (x01::TurnEnded(Self::turn, Self::flag, score1, score2)) {
      preScore1 = score1;
      preScore2 = score2;
      this->StartWait();
    }
    // Side 1's bust, shown in this same frame: a score below zero is never drawn.
    if (x01::UndoBust(score1, preScore1)) {
      this->WriteScore(label1, score1);
      this->StartWait();
    }
    // A finish, by either side.
    if (x01::IsFinish(score1)) this->Decide(outcome1);
    if (x01::IsFinish(score2)) this->Decide(outcome2);
    // Side 2's bust.
    if (x01::UndoBust(score2, preScore2)) {
      this->WriteScore(label2, score2);
      if (bustEndsSide2sTurn) Self::turn = 3;
      this->StartWait();
    }
  }
};
