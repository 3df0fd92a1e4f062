// A short coach for a new player: until the player's first dart of a scene has been thrown, a
// screen text element of the game scene says how to throw; a dart put back after the finger
// had moved up a little says "FLICK UP TO THROW". The shared gesture tells it (dartThrow.h).
// Silent in the log.
#pragma once

#include "engine/engine.h"
#include "engine/text.h"
#include "scripts/texts.h"

class throwCoach : public eng::Component {
 public:
  eng::UiText* coachText = nullptr;  // scene value

  static constexpr const char* kHowTo = texts::Of(texts::T::CoachHowTo);
  static constexpr const char* kFlick = texts::Of(texts::T::CoachFlick);

  void Start() override {
    if (coachText) coachText->text = kHowTo;
  }

  // The player threw a dart: the coach has done its work in this scene.
  static void Thrown() {
    if (auto* c = Here()) {
      c->thrown_ = true;
      if (c->coachText) c->coachText->text.clear();
    }
  }
  // A dart was put back although the finger had moved up: it was not moving at the lift.
  static void PutBackAfterRise() {
    if (auto* c = Here())
      if (!c->thrown_ && c->coachText) c->coachText->text = kFlick;
  }

 private:
  static throwCoach* Here() { return eng::CurrentScene().FindComponent<throwCoach>(); }
  bool thrown_ = false;
};
