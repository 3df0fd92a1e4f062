// What the two Cricket controllers share on top of their match (two players, or against the
// bot): the fourteen mark counters the dart raises, the mark symbols, the end of the turn,
// the win test and the mark board of the GUI pass.
//
// `Base` is the controller's Match or BotMatch (as for X01Match); the controller holds the
// class-level `turn` and `flag` and its row of ThrowRules.
#pragma once

#include <cstdint>

#include "scripts/layout.h"
#include "scripts/match/match.h"
#include "scripts/rules/cricketRules.h"

template <class Base>
class CricketMatch : public Base {
  using Self = typename Base::Controller;

 public:
  // Marks of side 1 (`p1_`) and side 2 (`p2_`) on 20 ... 15 and the bull; raised by the dart.
  int32_t p1_20 = 0, p2_20 = 0, p1_19 = 0, p2_19 = 0, p1_18 = 0, p2_18 = 0, p1_17 = 0, p2_17 = 0;
  int32_t p1_16 = 0, p2_16 = 0, p1_15 = 0, p2_15 = 0, p1_B = 0, p2_B = 0;

  // Scene values: the mark symbols for 0, 1, 2 and 3 or more marks.
  eng::PictureRef score0, score1, score2, score3;

 protected:
  // When the scene begins: the gesture's state and every counter at 0.
  void ResetMatch() {
    this->ResetThrowState();
    for (int side : {1, 2})
      for (int target : cricket::kTargets) *cricket::Counter(*this, side, target) = 0;
  }

  // The third dart has landed or missed (or was never in flight): the other side is next.
  void EndOfTurnStep() {
    if (Self::turn == 3 && !Self::flag) this->StartWait();
  }

  // Side 1 closed all seven, then, on its own, side 2: the outcome is stored and `win` started
  // again in every frame it holds, also while paused.
  void WinStep(int32_t side1Won, int32_t side2Won) {
    if (cricket::HasWon(cricket::MarksOf(*this, 1))) this->Decide(side1Won);
    if (cricket::HasWon(cricket::MarksOf(*this, 2))) this->Decide(side2Won);
  }

  // One symbol for each target and side, chosen by that side's marks on it.
  void MarkBoard() {
    const eng::PictureRef* symbols[4] = {&score0, &score1, &score2, &score3};
    eng::Gui& gui = eng::GuiNow();
    for (size_t column = 0; column < cricket::kTargets.size(); ++column)
      for (int row = 0; row < 2; ++row) {
        const int s = cricket::Symbol(*cricket::Counter(*this, row + 1, cricket::kTargets[column]));
        gui.Texture(layout::markBoard::SymbolRect(s, int(column), row), *symbols[s]);
      }
  }
};
