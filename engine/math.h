// Vector math for the game: glm, plus the one Euler convention the game uses.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Euler angles (x, y, z) in degrees, composed as z about the z axis first, then x about
// the x axis, then y about the y axis: q = qy * qx * qz.
Quat EulerToQuat(Vec3 degrees);

// A rectangle (x, y, width, height); in the GUI measured from the top left.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  bool operator==(const Rect&) const = default;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};

  // Where the ray's line meets the plane z = planeZ, in front of the origin or behind it; none
  // when the ray runs parallel to the plane.
  std::optional<Vec3> AtZ(float planeZ) const {
    if (direction.z == 0) return std::nullopt;
    return origin + direction * ((planeZ - origin.z) / direction.z);
  }
};

}  // namespace eng
