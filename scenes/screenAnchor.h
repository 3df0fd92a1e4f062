// Keeps an object at a point of the screen, given in reference units (800 × 1280 from the top
// left), on a plane z = planeZ of the world: labels and markers then sit in the same place of
// every screen, whatever its aspect. With a `size`, the object is also scaled to span that many
// reference units across and down (for a unit quad: a panel over a rectangle of the layout).
#pragma once

#include <optional>

#include "engine/engine.h"

namespace game {

class ScreenAnchor : public eng::Component {
 public:
  eng::Vec2 point{400, 640};
  float planeZ = -20;
  eng::Vec2 size{0, 0};

  void Awake() override { Place(); }
  void Update() override { Place(); }

  void Place() {
    eng::Engine& e = eng::app();
    const float w = float(e.screenWidth()), h = float(e.screenHeight());
    auto onPlane = [&](eng::Vec2 ref, eng::Vec3* at) {
      const eng::Vec3 px(ref.x * w / 800.0f, h - ref.y * h / 1280.0f, 0);
      const std::optional<eng::Vec3> onIt =
          e.scene().camera.ScreenPointToRay(px, e.screenWidth(), e.screenHeight()).AtZ(planeZ);
      if (onIt) *at = *onIt;
      return onIt.has_value();
    };
    eng::Vec3 at, topLeft, bottomRight;
    if (!onPlane(point, &at)) return;
    object().SetPosition(at);
    if (size.x > 0 && size.y > 0 && onPlane(point - size / 2.0f, &topLeft) && onPlane(point + size / 2.0f, &bottomRight))
      object().scale = {bottomRight.x - topLeft.x, topLeft.y - bottomRight.y, 1};
  }
};

}  // namespace game
