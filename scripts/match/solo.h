// What a game of one side shares, beside the matches' Match<Self> (scripts/match/match.h), on top of
// the gesture: the timed routine that clears the board one second after a turn (one at a time),
// the finish that goes to the result screen at once, and the GUI's badge and pause button.
//
// `Self` is the controller. It provides its row of ThrowRules and `NextTurnLine()`, the log
// line with which `NextTurn` starts.
#pragma once

#include <string>

#include "engine/engine.h"
#include "scripts/layout.h"
#include "scripts/match/dartThrow.h"

template <class Self>
class Solo : public DartThrow<Self> {
 public:
  // Scene values.
  eng::PictureRef pActive;  // the player's badge

  // Clears the board one second after it starts; pending until then.
  eng::Routine NextTurn() {
    eng::Log(self().NextTurnLine());
    co_await eng::Wait(1.0);
    this->ClearBoard();
    nextTurnPending_ = false;
  }

 protected:
  Self& self() { return static_cast<Self&>(*this); }

  // Starts `NextTurn` unless one is pending.
  void StartNextTurn() {
    if (nextTurnPending_) return;
    nextTurnPending_ = true;
    this->StartRoutine(NextTurn());
  }

  // The game is over: the turn's darts gone, the outcome for the result screen, which loads at
  // the end of this frame.
  void Finish(int32_t outcome) {
    keptMatch::Forget();
    this->ClearBoard();
    eng::Settings().SetInt("winOrLose", outcome);
    eng::LoadScene("win");
  }

  // The GUI pass: nothing while the pause overlay shows; else the badge and the pause button.
  void SoloGui(eng::Rect badge, eng::Rect pauseButton) {
    if (this->isNativeAd) return;
    eng::Gui& gui = eng::GuiNow();
    gui.ReferenceScaling(this->native_width, this->native_height);
    gui.Texture(badge, pActive);
    this->PauseButton(pauseButton);
  }

 private:
  bool nextTurnPending_ = false;
};
