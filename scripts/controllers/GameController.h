// Whose turn it is in the games with two sides. Every match scene holds one; its creation
// puts player 1 (the human, against the bot) on turn.
#pragma once

#include "engine/object.h"

class GameController : public eng::Component {
 public:
  static inline bool p1Active = true;
  static inline bool p2Active = false;

  void Awake() override {
    p2Active = false;
    p1Active = true;
  }
};
