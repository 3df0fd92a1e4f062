// Keeps an object at a point of the screen, given in reference units (800 × 1280 from the top
// left), on a plane z = planeZ of the world: labels and markers then sit in the same place of
// every screen, whatever its aspect.
#pragma once

#include "engine/engine.h"

namespace game {

class ScreenAnchor : public eng::Component {
 public:
  eng::Vec2 point{400, 640};
  float planeZ = -20;

  void Awake() override { Place(); }
  void Update() override { Place(); }

  void Place() {
    eng::Engine& e = eng::app();
    const float w = float(e.screenWidth()), h = float(e.screenHeight());
    const eng::Vec3 px(point.x * w / 800.0f, h - point.y * h / 1280.0f, 0);
    const eng::Ray r = e.scene().camera.ScreenPointToRay(px, e.screenWidth(), e.screenHeight());
    if (r.direction.z == 0) return;
    object().SetPosition(r.origin + r.direction * ((planeZ - r.origin.z) / r.direction.z));
  }
};

}  // namespace game
