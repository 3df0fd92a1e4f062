// Rigid-body physics on Bullet, one world per scene.
//
// The engine owns the fixed step: Physics::Step advances the world by exactly kStep and then
// reports the pairs of objects that began touching in that step, in the order Bullet found
// them. Each pair is reported once, when it starts touching; a pair that separates and
// touches again is reported again. Objects' transforms are the truth for static, kinematic
// and teleported bodies (pushed into Bullet before the step); dynamic bodies write their
// transform back to their object after the step.
//
// Small fast bodies (a dart's point) use continuous collision so that they never pass
// through a thin collider, whatever the frame rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace eng {

class Object;

struct Shape {
  enum class Kind { Sphere, Box, Hulls };
  Kind kind = Kind::Sphere;
  float radius = 0.5f;                     // Sphere
  Vec3 halfExtents{0.5f};                  // Box
  std::vector<std::vector<Vec3>> hulls;    // Hulls: convex pieces, in the object's frame
  Vec3 offset{0};                          // Sphere and Box: centre in the object's frame
  float margin = 0.0005f;                  // collision margin; keep it below a dart's point

  static Shape Sphere(float r, Vec3 offset = Vec3(0)) {
    Shape s;
    s.kind = Kind::Sphere;
    s.radius = r;
    s.offset = offset;
    return s;
  }
  static Shape Box(Vec3 half, Vec3 offset = Vec3(0)) {
    Shape s;
    s.kind = Kind::Box;
    s.halfExtents = half;
    s.offset = offset;
    return s;
  }
  static Shape Hulls(std::vector<std::vector<Vec3>> pieces) {
    Shape s;
    s.kind = Kind::Hulls;
    s.hulls = std::move(pieces);
    return s;
  }
};

struct BodyDesc {
  Shape shape;
  float mass = 0;  // 0: a static collider that never moves
  bool gravity = true;
  bool kinematic = false;
  float friction = 0.5f;
  float restitution = 0.0f;
  // Bodies that share a non-zero group pass through one another (darts through darts); they
  // still meet everything else.
  int passThroughGroup = 0;
};

class Body {
 public:
  virtual ~Body() = default;
  virtual bool IsStatic() const = 0;
  virtual float mass() const = 0;

  virtual void SetGravity(bool on) = 0;
  virtual bool gravity() const = 0;
  virtual void SetKinematic(bool on) = 0;
  virtual bool kinematic() const = 0;
  // Constrains all three positions and all three rotations and stops the body.
  virtual void FreezeAll() = 0;
  virtual bool frozen() const = 0;
  // An instant change of momentum: the velocity changes by impulse / mass.
  virtual void AddImpulse(Vec3 impulse) = 0;
  virtual Vec3 velocity() const = 0;
};

class Physics {
 public:
  static constexpr double kStep = 1.0 / 240.0;

  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // Gives `object` a body; the object's current transform places it.
  Body& Add(Object& object, const BodyDesc& desc);
  // Takes the body out of the world (called when the object goes).
  void Remove(Object& object);
  // Does ahead the work a body of this shape needs that does not depend on the world (a hull's
  // core, kept for every body of the same piece; with the last piece, the shape Bullet
  // collides with, shared by every body of the same shape), so that Add is quick later: for
  // the whole shape, or for its pieces [first, first + count).
  static void Prepare(const Shape& shape, size_t first = 0, size_t count = SIZE_MAX);

  // One fixed step. Afterwards contacts() holds the pairs that began touching in it.
  void Step();
  const std::vector<std::pair<Object*, Object*>>& contacts() const { return contacts_; }

  // The first collider hit along a segment, for tests and tools; null when none.
  Object* RayCast(Vec3 from, Vec3 to, Vec3* hitPoint = nullptr) const;

  struct World;  // Bullet's objects, private to physics.cpp

 private:
  std::unique_ptr<World> world_;
  std::vector<std::pair<Object*, Object*>> contacts_;
};

}  // namespace eng
