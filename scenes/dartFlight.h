// The flights of a thrown dart turn it into its path, as a real dart's do: the throw points the
// dart up along the throw's direction, and it comes down into the board nose first, standing
// in the board with its flights above its point rather than hanging below it. Once it stands
// in the board (its body frozen) it takes its landed look, which leaves what it scored in
// sight: see-through flights, a ring around its point.
#pragma once

#include <cmath>

#include "engine/engine.h"
#include "engine/physics.h"

namespace game {

class DartFlight : public eng::Component {
 public:
  eng::MeshRef inAir, inBoard;  // the dart's two looks

  void Update() override {
    eng::Body* body = object().body();
    const eng::MeshRef& look = body && body->frozen() && inBoard ? inBoard : inAir;
    if (look && object().mesh != look) object().mesh = look;
    if (!body || !body->gravity() || body->frozen() || body->kinematic()) return;
    const eng::Vec3 v = body->velocity();
    if (!(v.z > 0)) return;  // only on the way to the board
    // The dart's orientations are (pitch, 180, 180): its nose points up by the pitch.
    object().SetEuler({glm::degrees(std::atan2(v.y, v.z)), 180, 180});
  }
};

}  // namespace game
