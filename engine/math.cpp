/*
 * Turns Euler degrees into one quaternion through three single-axis rotations.
 */
#include "engine/math.h"

namespace eng {

Quat EulerToQuat(Vec3 d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  // Quaternion products don't commute, so keep this order.
  return qy * qx * qz;
}

}  // namespace eng
