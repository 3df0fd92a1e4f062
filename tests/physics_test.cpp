// The physics world on the real Bullet: continuous collision of dart-sized bodies, contacts,
// freezing, gravity, impulses, teleports and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace {

using eng::BodyDesc;
using eng::Object;
using eng::Physics;
using eng::Quat;
using eng::Shape;
using eng::Vec3;

// Runs whole fixed steps as the engine does: each frame adds 1/fps to an accumulator and
// physics steps while it holds one. `onStep` returns false to stop.
template <class F>
void RunFrames(Physics& physics, int fps, double seconds, F&& onStep) {
  double acc = 0;
  for (int frame = 0; frame < int(seconds * fps); ++frame) {
    acc += 1.0 / fps;
    while (acc + 1e-9 >= Physics::kStep) {
      acc -= Physics::kStep;
      physics.Step();
      if (!onStep()) return;
    }
  }
}

struct World {
  eng::Scene scene{"physics"};
  Physics& physics = scene.physics();

  Object& Static(const std::string& name, Shape shape, Vec3 position, Vec3 euler = Vec3(0)) {
    Object& o = scene.Create(name);
    o.SetPosition(position);
    o.SetEuler(euler);
    BodyDesc d;
    d.shape = std::move(shape);
    physics.Add(o, d);
    return o;
  }
  Object& Dynamic(const std::string& name, Shape shape, float mass, Vec3 position, bool gravity = true) {
    Object& o = scene.Create(name);
    o.SetPosition(position);
    BodyDesc d;
    d.shape = std::move(shape);
    d.mass = mass;
    d.gravity = gravity;
    physics.Add(o, d);
    return o;
  }
};

// A square plate in its object's frame, `thickness` through along z, as convex hulls of
// eight corners each: one piece, or two that meet along x = 0 (as a board region made of
// several convex pieces).
Shape HullPlate(float half, float thickness, int pieces = 1) {
  std::vector<std::vector<Vec3>> hulls;
  for (int i = 0; i < pieces; ++i) {
    const float x0 = pieces == 1 ? -half : (i == 0 ? -half : 0), x1 = pieces == 1 ? half : (i == 0 ? 0 : half);
    std::vector<Vec3> corners;
    for (float x : {x0, x1})
      for (float y : {-half, half})
        for (float z : {-thickness / 2, thickness / 2}) corners.emplace_back(x, y, z);
    hulls.push_back(corners);
  }
  return Shape::Hulls(hulls);
}

// ---------------------------------------------------------------------------------------------
// A dart's point fired at a thin plate: exactly one contact, in the step in which it gets
// there, touching the near face; never through the plate.

struct ThinCollider {
  const char* label;
  int hullPieces;  // 0: a box
  float thickness;
  Vec3 euler;  // the plate's orientation; its near face looks along -z before rotation
};

struct DartPoint {
  const char* label;
  float radius;
  Vec3 offset;  // the point's centre in the dart's frame
};

TEST(PhysicsCcd, DartPointStrikesThinColliderOnceAtAnySpeedAndFrameRate) {
  const ThinCollider colliders[] = {
      {"box 3 mm", 0, 0.003f, Vec3(0)},
      {"hull 3 mm", 1, 0.003f, Vec3(0)},
      {"hull 10 mm", 1, 0.010f, Vec3(0)},
      {"hull 3 mm tilted", 1, 0.003f, Vec3(25, 10, 0)},
      {"two hulls 3 mm, struck on their seam", 2, 0.003f, Vec3(0)},
  };
  const DartPoint points[] = {
      {"sphere", 0.0015f, Vec3(0)},
      {"point ahead of the centre", 0.001f, Vec3(0, 0, 0.08f)},
  };
  const float masses[] = {0.02f, 20.0f};
  const float speeds[] = {3, 10, 30, 60};
  const int frameRates[] = {20, 60, 240};
  const Vec3 direction = glm::normalize(Vec3(0, 30, 110));  // as the game's throw
  const Vec3 platePos(0, 0, 1.0f);

  for (const auto& c : colliders)
    for (const auto& p : points)
      for (float mass : masses)
        for (float speed : speeds)
          for (int fps : frameRates) {
            SCOPED_TRACE(std::string(c.label) + ", " + p.label + ", mass " + std::to_string(mass) + ", " +
                         std::to_string(int(speed)) + " m/s, " + std::to_string(fps) + " fps");
            World w;
            const Shape plateShape = c.hullPieces ? HullPlate(0.6f, c.thickness, c.hullPieces)
                                                  : Shape::Box(Vec3(0.6f, 0.6f, c.thickness / 2));
            Object& plate = w.Static("T20", plateShape, platePos, c.euler);
            Object& dart = w.Dynamic("dart", Shape::Sphere(p.radius, p.offset), mass, Vec3(0, 0, -0.1f));
            dart.body()->AddImpulse(direction * speed * mass);

            const Quat q = plate.rotation();
            const Vec3 normal = q * Vec3(0, 0, -1);  // out of the near face
            const Vec3 nearFace = platePos + q * Vec3(0, 0, -c.thickness / 2);
            auto gap = [&] {  // from the point's surface to the near face's plane
              const Vec3 centre = dart.position() + dart.rotation() * p.offset;
              return glm::dot(centre - nearFace, normal) - p.radius;
            };

            int reports = 0, step = 0, reportStep = -1, arrivalStep = -1;
            Vec3 struckAt(0);
            float minGap = 1e9f;
            RunFrames(w.physics, fps, 1.0, [&] {
              ++step;
              const float g = gap();
              minGap = std::min(minGap, g);
              if (arrivalStep < 0 && g <= 1e-5f) arrivalStep = step;
              for (auto [a, b] : w.physics.contacts()) {
                ++reports;
                EXPECT_TRUE((a == &dart && b == &plate) || (a == &plate && b == &dart));
                if (reportStep < 0) {
                  reportStep = step;
                  EXPECT_NEAR(g, 0.0f, 1e-4f) << "reported without touching";
                  // The game freezes a dart where it strikes.
                  dart.body()->FreezeAll();
                  dart.body()->SetKinematic(true);
                  struckAt = dart.position();
                }
              }
              return reportStep < 0 || step < reportStep + 48;
            });
            EXPECT_EQ(reports, 1);
            ASSERT_GT(reportStep, 0);
            // Touching when reported (above) and reported no later than the step that gets there.
            EXPECT_TRUE(arrivalStep < 0 || reportStep <= arrivalStep) << reportStep << " " << arrivalStep;
            EXPECT_GT(minGap, -1e-4f) << "passed into or through the plate";
            EXPECT_EQ(dart.position(), struckAt);
          }
}

// A dart whose point ends a step a fraction of a millimetre short of the plate, flying at a
// slant so that friction on the point would spin it: it strikes in the next step all the
// same, for nothing acts on it before it touches.
TEST(PhysicsCcd, PointThatEndsAStepJustShortStillStrikes) {
  for (float shortBy : {0.0002f, 0.0005f, 0.001f, 0.002f})
    for (float speed : {5.0f, 40.0f}) {
      SCOPED_TRACE(std::to_string(shortBy) + " m short at " + std::to_string(speed) + " m/s");
      World w;
      const float radius = 0.0012f, thickness = 0.003f;
      Object& plate = w.Static("T20", HullPlate(0.3f, thickness), Vec3(0, 0, 1));
      const Vec3 offset(0, 0, 0.08f);
      const Vec3 velocity = glm::normalize(Vec3(-0.06f, -0.05f, 1)) * speed;
      const float face = 1 - thickness / 2 - radius;  // the point's centre z when touching
      const int steps = 4;
      const Vec3 point = Vec3(0, 0, face - shortBy) - velocity * float(steps * Physics::kStep);
      Object& dart = w.Dynamic("dart", Shape::Sphere(radius, offset), 1, point - offset, false);
      dart.body()->AddImpulse(velocity);
      int reports = 0, step = 0;
      float gapAtReport = 1;
      for (; step < 30 && reports == 0; ++step) {
        w.physics.Step();
        for (auto [a, b] : w.physics.contacts()) {
          EXPECT_TRUE((a == &dart && b == &plate) || (a == &plate && b == &dart));
          ++reports;
        }
        gapAtReport = face - (dart.position() + dart.rotation() * offset).z;
      }
      EXPECT_EQ(reports, 1);
      EXPECT_EQ(step, steps + 1);
      EXPECT_NEAR(gapAtReport, 0, 1e-4f);
    }
}

// ---------------------------------------------------------------------------------------------
// Freezing, gravity, impulses, teleports.

TEST(PhysicsBody, FrozenBodyStaysPutUnderGravityImpulseAndBlows) {
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "frozen and kinematic" : "frozen");
    World w;
    const Vec3 at(0.1f, 1.5f, 0.5f);
    Object& stuck = w.Dynamic("stuck", Shape::Sphere(0.01f), 0.5f, at);
    stuck.body()->FreezeAll();
    if (kinematic) stuck.body()->SetKinematic(true);
    stuck.body()->AddImpulse(Vec3(0, 30, 110));
    EXPECT_EQ(stuck.body()->velocity(), Vec3(0));

    // A heavy body thrown straight at it.
    Object& hammer = w.Dynamic("hammer", Shape::Sphere(0.01f), 20, at - Vec3(0, 0, 0.5f), false);
    hammer.body()->AddImpulse(Vec3(0, 0, 20 * 10.0f));
    int hits = 0;
    RunFrames(w.physics, 60, 1.0, [&] {
      for (auto [a, b] : w.physics.contacts()) hits += (a == &stuck || b == &stuck) && (a == &hammer || b == &hammer);
      EXPECT_EQ(stuck.position(), at);
      return true;
    });
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(stuck.body()->velocity(), Vec3(0));
    EXPECT_LT(hammer.position().z, at.z) << "the hammer went through the frozen body";
  }
}

TEST(PhysicsBody, BodyWithoutGravityHangsThenFallsWhenGravityIsOn) {
  World w;
  const Vec3 at(0.3f, 1.7f, -15);
  Object& dart = w.Dynamic("dart", Shape::Sphere(0.0015f, Vec3(0, 0, 0.08f)), 0.02f, at, false);
  for (int i = 0; i < 2400; ++i) w.physics.Step();  // ten seconds
  EXPECT_EQ(dart.position(), at);
  EXPECT_EQ(dart.body()->velocity(), Vec3(0));

  dart.body()->SetGravity(true);
  w.physics.Step();
  EXPECT_LT(dart.position().y, at.y) << "moves in the first step after gravity is on";
  for (int i = 1; i < 240; ++i) w.physics.Step();
  EXPECT_NEAR(dart.body()->velocity().y, -9.81f, 0.01f);
  EXPECT_NEAR(dart.position().y, at.y - 0.5f * 9.81f, 0.03f);
  EXPECT_EQ(dart.position().x, at.x);
}

TEST(PhysicsBody, ImpulseChangesVelocityByImpulseOverMass) {
  for (float mass : {0.02f, 1.0f, 20.0f}) {
    SCOPED_TRACE(mass);
    World w;
    Object& dart = w.Dynamic("dart", Shape::Sphere(0.0015f), mass, Vec3(0), false);
    const Vec3 impulse(0, 30, 110);
    dart.body()->AddImpulse(impulse);
    const Vec3 once = dart.body()->velocity();
    EXPECT_NEAR(glm::length(once - impulse / mass), 0, 1e-5f * glm::length(impulse / mass));
    dart.body()->AddImpulse(impulse);  // adds to the present motion
    EXPECT_NEAR(glm::length(dart.body()->velocity() - 2.0f * once), 0, 1e-5f * glm::length(once));
    w.physics.Step();
    EXPECT_NEAR(glm::length(dart.position() - 2.0f * once * float(Physics::kStep)), 0, 1e-5f);
  }
}

TEST(PhysicsBody, TeleportPlacesEveryKindOfBody) {
  World w;
  Object& hanging = w.Dynamic("hanging", Shape::Sphere(0.01f), 1, Vec3(0), false);
  Object& flying = w.Dynamic("flying", Shape::Sphere(0.01f), 1, Vec3(5, 0, 0), false);
  flying.body()->AddImpulse(Vec3(0, 0, 2));
  Object& held = w.Dynamic("held", Shape::Sphere(0.01f), 1, Vec3(-5, 0, 0));
  held.body()->SetKinematic(true);
  Object& plate = w.Static("plate", Shape::Box(Vec3(0.2f, 0.2f, 0.002f)), Vec3(0, 0, 3));
  w.physics.Step();

  hanging.SetPosition(Vec3(1, 2, 3));
  flying.SetPosition(Vec3(5, 1, 0));
  flying.SetEuler(Vec3(15, 180, 180));
  held.SetPosition(Vec3(-5, 1, 1));
  plate.SetPosition(Vec3(0, 10, 3));
  w.physics.Step();

  EXPECT_EQ(hanging.position(), Vec3(1, 2, 3));
  EXPECT_EQ(held.position(), Vec3(-5, 1, 1));
  EXPECT_EQ(held.body()->velocity(), Vec3(0));
  // A body caught in flight keeps its motion.
  EXPECT_EQ(flying.body()->velocity(), Vec3(0, 0, 2));
  EXPECT_NEAR(flying.position().z, 2 * Physics::kStep, 1e-6);
  const Quat q = eng::EulerToQuat(Vec3(15, 180, 180));
  EXPECT_NEAR(std::abs(glm::dot(flying.rotation(), q)), 1, 1e-6);
  // A moved collider is found where it now is (its bounds follow it).
  EXPECT_EQ(w.physics.RayCast(Vec3(0, 10, 0), Vec3(0, 10, 5)), &plate);
  EXPECT_EQ(w.physics.RayCast(Vec3(0, 0, 0.5f), Vec3(0, 0, 5)), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Contacts begin once per touch; removal drops them.

TEST(PhysicsContacts, PairIsReportedAgainOnlyAfterItSeparated) {
  World w;
  Object& floor = w.Static("floor", Shape::Box(Vec3(1, 0.05f, 1)), Vec3(0, -0.05f, 0));
  Object& ball = w.Dynamic("ball", Shape::Sphere(0.02f), 0.1f, Vec3(0, 0.3f, 0));
  auto reportsIn = [&](double seconds) {
    int n = 0;
    RunFrames(w.physics, 60, seconds, [&] {
      for (auto [a, b] : w.physics.contacts()) {
        EXPECT_TRUE((a == &ball && b == &floor) || (a == &floor && b == &ball));
        ++n;
      }
      return true;
    });
    return n;
  };
  EXPECT_EQ(reportsIn(1.0), 1);  // falls, lands, rests
  EXPECT_NEAR(ball.position().y, 0.02f, 1e-3f);

  ball.SetPosition(Vec3(0, 0.3f, 0));  // picked up and dropped again
  EXPECT_EQ(reportsIn(1.0), 1);

  // Taken out and put back touching: a new body, a new contact; nothing names the old one.
  w.physics.Remove(ball);
  EXPECT_EQ(ball.body(), nullptr);
  w.physics.Step();
  EXPECT_TRUE(w.physics.contacts().empty());
  BodyDesc d;
  d.shape = Shape::Sphere(0.02f);
  d.mass = 0.1f;
  w.physics.Add(ball, d);
  EXPECT_EQ(reportsIn(0.5), 1);
}

// One step that brings several pairs into touch reports every one of them, once: a dart on
// the line between two regions, and two more darts striking at the same moment.
TEST(PhysicsContacts, EveryPairThatBeginsTouchingInAStepIsReportedOnce) {
  World w;
  Object& left = w.Static("T20", HullPlate(0.1f, 0.003f), Vec3(-0.1f, 0, 1));
  Object& right = w.Static("D20", HullPlate(0.1f, 0.003f), Vec3(0.1f, 0, 1));
  std::vector<Object*> darts;
  for (float x : {-0.1f, 0.0f, 0.1f}) {
    Object& d = w.Dynamic("dart", Shape::Sphere(0.0015f, Vec3(0, 0, 0.08f)), 1, Vec3(x, 0, 0), false);
    d.body()->AddImpulse(Vec3(0, 0, 7));
    darts.push_back(&d);
  }
  std::vector<std::pair<Object*, Object*>> all;
  int steps = 0, stepsWithContacts = 0;
  RunFrames(w.physics, 60, 0.5, [&] {
    ++steps;
    stepsWithContacts += !w.physics.contacts().empty();
    for (auto [a, b] : w.physics.contacts()) {
      all.emplace_back(a->name == "dart" ? a : b, a->name == "dart" ? b : a);
      for (Object* o : {a, b})
        if (o->name == "dart" && !o->body()->frozen()) o->body()->FreezeAll(), o->body()->SetKinematic(true);
    }
    return true;
  });
  const std::vector<std::pair<Object*, Object*>> expected = {
      {darts[0], &left}, {darts[1], &left}, {darts[1], &right}, {darts[2], &right}};
  EXPECT_EQ(stepsWithContacts, 1);
  ASSERT_EQ(all.size(), expected.size());
  for (const auto& e : expected) EXPECT_EQ(std::count(all.begin(), all.end(), e), 1) << e.first->id() << " " << e.second->name;
}

TEST(PhysicsContacts, RayCastFindsTheNearestCollider) {
  World w;
  Object& near = w.Static("near", HullPlate(0.2f, 0.003f), Vec3(0, 0, 1));
  w.Static("far", Shape::Box(Vec3(0.2f, 0.2f, 0.002f)), Vec3(0, 0, 2));
  Vec3 hit(0);
  EXPECT_EQ(w.physics.RayCast(Vec3(0, 0, 0), Vec3(0, 0, 3), &hit), &near);
  // Bullet's ray test against a hull is good to a tenth of a millimetre; a hull left a margin
  // too large would be hit half a millimetre early.
  EXPECT_NEAR(hit.z, 1 - 0.0015f, 2e-4f) << "the hull collides at its own faces, not a margin out";
  EXPECT_EQ(w.physics.RayCast(Vec3(0.5f, 0, 0), Vec3(0.5f, 0, 3)), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Determinism: the same throws in fresh worlds end bit for bit in the same places.

std::vector<Vec3> ThrowThreeDarts() {
  World w;
  for (int i = 0; i < 9; ++i) {
    const float x = -0.2f + 0.05f * float(i);
    w.Static("region" + std::to_string(i), HullPlate(0.025f, 0.003f), Vec3(x, 0.1f, 1.2f), Vec3(0, 0, float(i) * 7));
  }
  w.Static("floor", Shape::Box(Vec3(2, 0.05f, 2)), Vec3(0, -1.05f, 0));
  std::vector<Object*> darts;
  for (int i = 0; i < 3; ++i) {
    Object& d = w.Dynamic("dart", Shape::Sphere(0.0015f, Vec3(0, 0, 0.08f)), 1, Vec3(-0.05f + 0.03f * float(i), 0, 0), false);
    d.SetEuler(Vec3(15, 180, 180));
    d.body()->SetGravity(true);
    d.body()->AddImpulse(Vec3(0.1f * float(i), 0.9f, 7));
    darts.push_back(&d);
  }
  std::vector<Vec3> out;
  RunFrames(w.physics, 60, 2.0, [&] {
    for (auto [a, b] : w.physics.contacts()) out.push_back(Vec3(float(a->id()), float(b->id()), 0));
    return true;
  });
  for (Object* d : darts) {
    out.push_back(d->position());
    const Quat q = d->rotation();
    out.emplace_back(q.x, q.y, q.z);
  }
  return out;
}

TEST(PhysicsDeterminism, SameThrowsGiveBitIdenticalResults) {
  const std::vector<Vec3> first = ThrowThreeDarts();
  const std::vector<Vec3> second = ThrowThreeDarts();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
}

}  // namespace
