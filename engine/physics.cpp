// Physics on Bullet (float precision).
//
// [SECTION] Exact sphere contacts: a dart's point against boxes, hulls and spheres
// [SECTION] Bodies
// [SECTION] The sweep that keeps small fast bodies from passing through thin colliders
// [SECTION] The world and its step
//
// Why there is more here than a plain Bullet world. A dart's point is a sphere of a millimetre
// or two, the board's regions are plates a few millimetres thick, and darts fly at up to tens
// of metres per second. At that scale float Bullet falls short in three ways, all measured:
// - its GJK distance between a millimetre sphere and a box or hull is off by up to a millimetre
//   (its tolerances assume shapes kept apart by centimetre margins), so a dart can sink a
//   millimetre into a plate with no contact point at all;
// - its continuous collision skips compound shapes (a point off the body's centre), lets a body
//   sink by m_allowedCcdPenetration (4 cm by default) and otherwise stops it short, so the touch
//   comes a step late;
// - its contact points are found at the start of a step, for where the bodies were before it.
// So: spheres against boxes, hulls and spheres get exact contacts of our own (closest points
// on the shapes, registered with the dispatcher in place of GJK); after each step every moving
// sphere is swept along its path with those same distances and stopped on what it strikes;
// then the contacts are found again where the bodies now are. A body reaching a collider is
// therefore reported in the step in which it gets there, touching it.
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/object.h"

namespace eng {

namespace {

// A manifold point at most this far apart counts as touching.
constexpr btScalar kTouchDistance = btScalar(1e-4);
// A body stopped by the sweep sinks at most this deep into what it struck, so that it is
// seen touching: a few float steps at the distances of the game's scenes.
constexpr btScalar kSkin = btScalar(2e-5);
// A piece is swept when it moved more than this fraction of its size in a step.
constexpr btScalar kSweepFraction = btScalar(0.25);

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

btTransform TransformOf(Vec3 position, Quat rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position));
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Exact sphere contacts

// A convex polyhedron: the core of a hull shape, which Bullet rounds by the shape's margin.
// Faces are vertex loops counter-clockwise seen from outside, with outward planes n.x + d = 0.
struct Polyhedron {
  struct Face {
    std::vector<int> loop;
    btVector3 normal;
    btScalar d;
  };
  std::vector<btVector3> vertices;
  std::vector<Face> faces;
};

Polyhedron PolyhedronOf(const btConvexHullComputer& hull) {
  Polyhedron p;
  btVector3 centre(0, 0, 0);
  for (int i = 0; i < hull.vertices.size(); ++i) {
    p.vertices.push_back(hull.vertices[i]);
    centre += hull.vertices[i];
  }
  centre /= btScalar(std::max<size_t>(p.vertices.size(), 1));
  for (int f = 0; f < hull.faces.size(); ++f) {
    Polyhedron::Face face;
    const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* e = start;
    do {
      face.loop.push_back(e->getTargetVertex());
      e = e->getNextEdgeOfFace();
    } while (e != start);
    // Newell's normal follows the loop's turn.
    btVector3 n(0, 0, 0);
    for (size_t i = 0; i < face.loop.size(); ++i) {
      const btVector3& a = p.vertices[face.loop[i]];
      const btVector3& b = p.vertices[face.loop[(i + 1) % face.loop.size()]];
      n += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()), (a.x() - b.x()) * (a.y() + b.y()));
    }
    if (n.length2() <= SIMD_EPSILON * SIMD_EPSILON) continue;
    n.normalize();
    const btVector3& v0 = p.vertices[face.loop[0]];
    if (n.dot(v0 - centre) < 0) {  // keep the loop counter-clockwise about the outward normal
      n = -n;
      std::reverse(face.loop.begin(), face.loop.end());
    }
    face.normal = n;
    face.d = -n.dot(v0);
    p.faces.push_back(std::move(face));
  }
  return p;
}

btVector3 ClosestOnSegment(const btVector3& a, const btVector3& b, const btVector3& p) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  const btScalar t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
  return a + ab * t;
}

// The point of a convex core nearest to `p`, and the signed distance to it (negative inside),
// with the outward normal there.
struct Nearest {
  btScalar distance;
  btVector3 normal;
  btVector3 point;
};

Nearest NearestOnPolyhedron(const Polyhedron& poly, const btVector3& p) {
  int deepest = 0;
  btScalar maxS = -BT_LARGE_FLOAT;
  for (size_t f = 0; f < poly.faces.size(); ++f) {
    const btScalar s = poly.faces[f].normal.dot(p) + poly.faces[f].d;
    if (s > maxS) maxS = s, deepest = int(f);
  }
  if (maxS <= 0) {  // inside: out through the nearest face
    const auto& face = poly.faces[deepest];
    return {maxS, face.normal, p - face.normal * maxS};
  }
  // Outside: the nearest point lies on a face that faces p.
  btScalar best2 = BT_LARGE_FLOAT;
  btVector3 bestPoint = p;
  for (const auto& face : poly.faces) {
    const btScalar s = face.normal.dot(p) + face.d;
    if (s <= 0) continue;
    const btVector3 q = p - face.normal * s;
    bool inside = true;
    for (size_t i = 0; i < face.loop.size() && inside; ++i) {
      const btVector3& a = poly.vertices[face.loop[i]];
      const btVector3& b = poly.vertices[face.loop[(i + 1) % face.loop.size()]];
      inside = (b - a).cross(q - a).dot(face.normal) >= 0;
    }
    if (inside) {
      if (s * s < best2) best2 = s * s, bestPoint = q;
      continue;
    }
    for (size_t i = 0; i < face.loop.size(); ++i) {
      const btVector3 c = ClosestOnSegment(poly.vertices[face.loop[i]], poly.vertices[face.loop[(i + 1) % face.loop.size()]], p);
      const btScalar d2 = (p - c).length2();
      if (d2 < best2) best2 = d2, bestPoint = c;
    }
  }
  const btScalar dist = btSqrt(best2);
  const btVector3 n = dist > SIMD_EPSILON ? (p - bestPoint) / dist : poly.faces[deepest].normal;
  return {dist, n, bestPoint};
}

Nearest NearestOnBox(const btVector3& half, const btVector3& p) {
  btVector3 c(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
              std::clamp(p.z(), -half.z(), half.z()));
  const btVector3 v = p - c;
  const btScalar len = v.length();
  if (len > SIMD_EPSILON) return {len, v / len, c};
  // Inside: out through the nearest face.
  int axis = 0;
  btScalar least = BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    const btScalar depth = half[i] - std::abs(p[i]);
    if (depth < least) least = depth, axis = i;
  }
  btVector3 n(0, 0, 0);
  n[axis] = p[axis] < 0 ? btScalar(-1) : btScalar(1);
  c[axis] = n[axis] * half[axis];
  return {-least, n, c};
}

// Signed distance from `p` to the surface of a sphere, box or hull placed at `t` (its margin
// included), the outward normal and the surface point. False for other shapes.
bool NearestOnShape(const btCollisionShape& shape, const btTransform& t, const btVector3& p, Nearest* out) {
  const btVector3 local = t.invXform(p);
  Nearest n;
  btScalar margin = 0;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar len = local.length();
      n = {len, len > SIMD_EPSILON ? local / len : btVector3(0, 0, 1), btVector3(0, 0, 0)};
      margin = static_cast<const btSphereShape&>(shape).getRadius();
      break;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      n = NearestOnBox(box.getHalfExtentsWithoutMargin(), local);
      margin = box.getMargin();
      break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      const auto* poly = static_cast<const Polyhedron*>(shape.getUserPointer());
      if (!poly || poly->faces.empty()) return false;
      n = NearestOnPolyhedron(*poly, local);
      margin = shape.getMargin();
      break;
    }
    default:
      return false;
  }
  out->distance = n.distance - margin;
  out->normal = t.getBasis() * n.normal;
  out->point = t * (n.point + n.normal * margin);
  return true;
}

// Sphere against box, hull or sphere, from the closest points above (Bullet's own GJK is not
// exact enough at a dart's scale). Registered in place of Bullet's algorithms for those pairs.
class SphereContact final : public btActivatingCollisionAlgorithm {
 public:
  SphereContact(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                const btCollisionObjectWrapper* b, bool swapped)
      : btActivatingCollisionAlgorithm(ci, a, b), swapped_(swapped) {
    const btCollisionObject* sphere = (swapped ? b : a)->getCollisionObject();
    const btCollisionObject* other = (swapped ? a : b)->getCollisionObject();
    if (!m_dispatcher->needsCollision(sphere, other)) return;
    manifold_ = m_dispatcher->getNewManifold(sphere, other);
    // Points that touch, and only those. Bullet keeps points up to a distance that scales
    // with the shapes (a millimetre and more for a dart's compound), and its solver acts on
    // them before they touch, which can turn a dart away from the board untouched.
    manifold_->setContactBreakingThreshold(kTouchDistance);
  }
  ~SphereContact() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* result) override {
    if (!manifold_) return;
    const btCollisionObjectWrapper* sphere = swapped_ ? b : a;
    const btCollisionObjectWrapper* other = swapped_ ? a : b;
    result->setPersistentManifold(manifold_);
    const btVector3 centre = sphere->getWorldTransform().getOrigin();
    const btScalar radius = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
    Nearest n;
    if (NearestOnShape(*other->getCollisionShape(), other->getWorldTransform(), centre, &n)) {
      const btScalar depth = n.distance - radius;
      if (depth <= kTouchDistance) result->addContactPoint(n.normal, n.point, depth);
    }
    if (manifold_->getNumContacts()) result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(bool swapped) { m_swapped = swapped; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
      void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereContact));
      return new (mem) SphereContact(ci, a, b, m_swapped);
    }
  };

 private:
  bool swapped_;
  btPersistentManifold* manifold_ = nullptr;
};

// A convex piece of a body's shape and where it sits in the body's frame.
struct Piece {
  btConvexShape* shape;
  btTransform local;
  btScalar size;  // its smallest half-extent
};

btScalar SmallestHalfExtent(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * btScalar(0.5);
  return std::min({half.x(), half.y(), half.z()});
}

}  // namespace

class BulletBody;

struct Physics::World {
  SphereContact::CreateFunc sphereFirst{false}, sphereSecond{true};  // outlive the dispatcher
  // Pools for a few hundred contacts, not Bullet's thousands: a world is made with every
  // scene, and its pools are memory the whole time (more contacts are allocated one by one).
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<BulletBody*> bodies;                    // in the order they were added
  std::set<std::pair<uint64_t, uint64_t>> touching;  // object ids, smaller first

  World() {
    for (int other : {SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}) {
      dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, other, &sphereFirst);
      if (other != SPHERE_SHAPE_PROXYTYPE) dispatcher.registerCollisionCreateFunc(other, SPHERE_SHAPE_PROXYTYPE, &sphereSecond);
    }
    world.setGravity(btVector3(0, btScalar(-9.81), 0));
    world.setForceUpdateAllAabbs(false);
  }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Bodies

// A rigid body or static collider. No motion state: the engine reads and writes the body's
// own transform, so Bullet interpolates nothing.
class BulletBody final : public Body {
 public:
  BulletBody(Physics::World& w, Object& object, const BodyDesc& desc, const btTransform& placed)
      : world_(&w),
        object_(&object),
        mass_(desc.mass > 0 ? desc.mass : 0),
        gravity_(desc.gravity),
        passThroughBit_(PassThroughBit(desc.passThroughGroup)) {
    BuildShape(desc.shape);
    if (mass_ > 0) {
      if (desc.shape.kind == Shape::Kind::Sphere && desc.shape.offset != Vec3(0)) {
        // A point off the centre (a dart's tip): weighed as a box from the centre to the
        // point, not as the point alone, which would spin at the lightest touch.
        btVector3 lo, hi;
        shape_->getAabb(btTransform::getIdentity(), lo, hi);
        lo.setMin(btVector3(0, 0, 0));
        hi.setMax(btVector3(0, 0, 0));
        btBoxShape((hi - lo) * btScalar(0.5)).calculateLocalInertia(mass_, inertia_);
      } else {
        shape_->calculateLocalInertia(mass_, inertia_);
      }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, shape_, inertia_);
    info.m_startWorldTransform = placed;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(&object);
    kinematic_ = desc.kinematic && mass_ > 0;
    previous_ = placed;
    File();
  }

  ~BulletBody() override {
    if (world_) Detach();
  }

  // Leaves the world (when the object or the world goes).
  void Detach() {
    world_->world.removeRigidBody(body_.get());
    world_ = nullptr;
  }

  bool IsStatic() const override { return mass_ == 0; }
  float mass() const override { return mass_; }

  void SetGravity(bool on) override {
    gravity_ = on;
    ApplyGravity();
  }
  bool gravity() const override { return gravity_; }

  void SetKinematic(bool on) override {
    if (IsStatic() || on == kinematic_ || !world_) return;
    kinematic_ = on;
    world_->world.removeRigidBody(body_.get());
    File();
  }
  bool kinematic() const override { return kinematic_; }

  void FreezeAll() override {
    if (IsStatic() || frozen_ || !world_) return;
    frozen_ = true;
    world_->world.removeRigidBody(body_.get());
    File();
  }
  bool frozen() const override { return frozen_; }

  void AddImpulse(Vec3 impulse) override {
    if (!Moves()) return;
    body_->activate(true);
    body_->applyCentralImpulse(ToBt(impulse));
  }
  Vec3 velocity() const override { return ToVec(body_->getLinearVelocity()); }

  // Moved by Bullet's integration: not static, kinematic or frozen.
  bool Moves() const { return !IsStatic() && !kinematic_ && !frozen_; }

  // Places the body where code put its object; a moving body keeps its velocity.
  void Teleport(const btTransform& t) {
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);  // a kinematic body gets no velocity from the jump
    if (!Moves()) Stop();
    world_->world.updateSingleAabb(body_.get());  // static bounds are not refreshed otherwise
  }

  void Stop() {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
  }

  void Sweep();

  btRigidBody& rigid() { return *body_; }
  Object& object() const { return *object_; }
  btTransform previous_;  // where the step began

 private:
  void BuildShape(const Shape& s);

  // Puts the body into the world as what it now is. A body that holds still (kinematic or
  // frozen) goes in with no mass, as Bullet wants kinematic bodies: its solver weighs a body
  // by its mass even when its linear factor is zero, so a frozen body with mass would give
  // way to whatever strikes it. Bullet files bodies by kind in the broadphase when they are
  // added, hence out and back in on every change.
  void File() {
    const bool still = !Moves();
    body_->setMassProps(still ? 0 : mass_, still ? btVector3(0, 0, 0) : inertia_);
    body_->updateInertiaTensor();
    int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
    if (still) {
      body_->setInterpolationWorldTransform(body_->getWorldTransform());  // no velocity from its last move
      Stop();
    }
    // Bullet's own filter (static bodies do not meet static bodies), and a pass-through group:
    // its bodies carry only their group's bit and leave it out of what they meet, so two of
    // them never pair up.
    int group = still ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    int mask = still ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter : btBroadphaseProxy::AllFilter;
    if (passThroughBit_) group = passThroughBit_, mask &= ~passThroughBit_;
    world_->world.addRigidBody(body_.get(), group, mask);
    // A moving body is never asleep: a dart hanging without gravity must fall the moment
    // gravity is on. One that holds still sleeps as static colliders do (it moves only when
    // teleported, and a teleport refreshes its bounds).
    if (Moves()) body_->forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity();
  }

  void ApplyGravity() {
    if (!Moves() || !world_) return;
    if (gravity_) {
      body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body_->setGravity(world_->world.getGravity());
    } else {
      body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body_->setGravity(btVector3(0, 0, 0));
    }
  }

  // Filter bits above Bullet's own six, one per pass-through group.
  static int PassThroughBit(int group) { return group > 0 && group <= 8 ? 0x40 << (group - 1) : 0; }

  Physics::World* world_;
  Object* object_;
  float mass_;
  bool gravity_;
  int passThroughBit_;
  bool kinematic_ = false;
  bool frozen_ = false;
  btVector3 inertia_{0, 0, 0};
  std::vector<std::unique_ptr<btCollisionShape>> children_;
  std::vector<Piece> pieces_;
  std::unique_ptr<btCollisionShape> ownShape_;  // a sphere's or a box's
  btCollisionShape* shape_ = nullptr;           // that, or a shared hull shape (HullShapesOf)
  std::unique_ptr<btRigidBody> body_;
};

namespace {

// A compound shape of no margin of its own (its children have theirs).
std::unique_ptr<btCompoundShape> NewCompound() {
  auto c = std::make_unique<btCompoundShape>(true, 0);
  c->setMargin(0);
  return c;
}

// A convex piece as Bullet collides with it: its core (the hull shrunk by the margin) and the
// margin that rounds it back out. Computing one takes a while (a board has hundreds of pieces,
// and each match builds its board again), and the same piece always gives the same result,
// so each is computed once and kept.
struct Hull {
  std::shared_ptr<const Polyhedron> core;
  btScalar margin;
};

const Hull& HullOf(const std::vector<Vec3>& piece, btScalar margin) {
  static std::unordered_map<std::string, Hull> made;
  std::string key(reinterpret_cast<const char*>(piece.data()), piece.size() * sizeof(Vec3));
  key.append(reinterpret_cast<const char*>(&margin), sizeof margin);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  // Bullet rounds a hull outward by its margin, so its faces are first moved in by the
  // margin: what collides is the hull as given, with rounded edges. A hull too thin to
  // shrink is kept as given and thickened by the margin.
  btConvexHullComputer hull;
  btScalar used = hull.compute(&piece[0].x, int(sizeof(Vec3)), int(piece.size()), margin, btScalar(0.5));
  if (!(used > 0)) {
    hull.compute(&piece[0].x, int(sizeof(Vec3)), int(piece.size()), 0, 0);
    used = margin;
  }
  return made.emplace(std::move(key), Hull{std::make_shared<const Polyhedron>(PolyhedronOf(hull)), used}).first->second;
}

// A hull shape as Bullet collides with it: a compound of the pieces' hulls. Made once for
// each shape and shared by every body of it (the board's regions, in every match), as Bullet
// only reads a shape once it is made; building them for each match's board costs more than a
// frame in a phone's browser.
struct HullShapes {
  std::string key;  // the shape's margin and pieces, as bytes
  std::vector<std::shared_ptr<const Polyhedron>> polyhedra;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<Piece> pieces;
  std::unique_ptr<btCompoundShape> compound;
};

const HullShapes& HullShapesOf(const Shape& s) {
  static std::vector<std::unique_ptr<HullShapes>> made;  // a few hundred at most
  std::string key(reinterpret_cast<const char*>(&s.margin), sizeof s.margin);
  for (const auto& piece : s.hulls) {
    const size_t n = piece.size();
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
    key.append(reinterpret_cast<const char*>(piece.data()), piece.size() * sizeof(Vec3));
  }
  for (const auto& h : made)
    if (h->key == key) return *h;
  HullShapes& h = *made.emplace_back(std::make_unique<HullShapes>());
  h.key = std::move(key);
  h.compound = NewCompound();
  for (const auto& piece : s.hulls) {
    if (piece.empty()) continue;
    const Hull& hull = HullOf(piece, s.margin);
    auto shape = std::make_unique<btConvexHullShape>();
    for (const btVector3& v : hull.core->vertices) shape->addPoint(v, false);
    shape->setMargin(hull.margin);
    shape->recalcLocalAabb();
    h.polyhedra.push_back(hull.core);
    shape->setUserPointer(const_cast<Polyhedron*>(hull.core.get()));
    h.pieces.push_back({shape.get(), btTransform::getIdentity(), SmallestHalfExtent(*shape)});
    h.compound->addChildShape(btTransform::getIdentity(), shape.get());
    h.children.push_back(std::move(shape));
  }
  return h;
}

}  // namespace

void Physics::Prepare(const Shape& shape, size_t first, size_t count) {
  if (shape.kind != Shape::Kind::Hulls) return;
  for (size_t i = first; i < shape.hulls.size() && i - first < count; ++i)
    if (!shape.hulls[i].empty()) HullOf(shape.hulls[i], shape.margin);
  if (first < shape.hulls.size() && count >= shape.hulls.size() - first) HullShapesOf(shape);  // with its last piece
}

void BulletBody::BuildShape(const Shape& s) {
  const btScalar margin = s.margin;
  switch (s.kind) {
    case Shape::Kind::Sphere:
    case Shape::Kind::Box: {
      std::unique_ptr<btConvexShape> convex;
      if (s.kind == Shape::Kind::Sphere) {
        convex = std::make_unique<btSphereShape>(s.radius);  // all margin: Shape::margin does not apply
      } else {
        auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
        // btBoxShape keeps its outer size when the margin changes; the margin must fit inside.
        const float half = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        box->setMargin(std::min(margin, btScalar(0.5) * half));
        convex = std::move(box);
      }
      const btTransform local(btQuaternion::getIdentity(), ToBt(s.offset));
      pieces_.push_back({convex.get(), local, SmallestHalfExtent(*convex)});
      if (s.offset == Vec3(0)) {
        ownShape_ = std::move(convex);
      } else {
        auto c = NewCompound();
        c->addChildShape(local, convex.get());
        children_.push_back(std::move(convex));
        ownShape_ = std::move(c);
      }
      shape_ = ownShape_.get();
      break;
    }
    case Shape::Kind::Hulls: {
      const HullShapes& shared = HullShapesOf(s);
      pieces_ = shared.pieces;
      shape_ = shared.compound.get();
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The sweep
//
// After the step, each moving piece that travelled more than a quarter of its size is swept
// from where the step began to where it ended, against everything that holds still (static,
// kinematic and frozen bodies); on a hit the body is put where the piece first touches. A
// sphere is swept by conservative advancement over the exact distances above: it never moves
// farther than the distance to the nearest obstacle, so it cannot pass through one, and it
// stops at most kSkin deep. Other pieces use Bullet's convex sweep, which may stop up to a
// millimetre short.

namespace {

bool HoldsStill(const btCollisionObject& co) { return co.isStaticOrKinematicObject(); }

// Whether `me` has contact points with `other` from the step's own collision pass, that is,
// touched it where the step began: the solver has dealt with that contact.
bool WasTouching(btOverlappingPairCache& pairs, const btCollisionObject& me, const btCollisionObject& other) {
  const btBroadphasePair* pair = pairs.findPair(const_cast<btBroadphaseProxy*>(me.getBroadphaseHandle()),
                                                const_cast<btBroadphaseProxy*>(other.getBroadphaseHandle()));
  if (!pair || !pair->m_algorithm) return false;
  btManifoldArray manifolds;
  pair->m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) return true;
  return false;
}

bool MayStrike(const btCollisionObject& me, const btCollisionObject& other) {
  if (&other == &me || !HoldsStill(other) || !other.hasContactResponse() || !me.checkCollideWith(&other)) return false;
  const btBroadphaseProxy* a = me.getBroadphaseHandle();
  const btBroadphaseProxy* b = other.getBroadphaseHandle();
  return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

struct Candidates : btBroadphaseAabbCallback {
  explicit Candidates(const btCollisionObject& me) : me(me) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (MayStrike(me, *co)) found.push_back(co);
    return true;
  }
  const btCollisionObject& me;
  std::vector<const btCollisionObject*> found;
};

// A convex part of an obstacle, placed in the world.
struct Part {
  const btCollisionShape* shape;
  btTransform at;
};

// The parts of `obstacles` whose bounds reach into the box lo..hi.
std::vector<Part> PartsWithin(const std::vector<const btCollisionObject*>& obstacles, const btVector3& lo, const btVector3& hi) {
  std::vector<Part> parts;
  auto consider = [&](const btCollisionShape* shape, const btTransform& t) {
    btVector3 a, b;
    shape->getAabb(t, a, b);
    if (TestAabbAgainstAabb2(a, b, lo, hi)) parts.push_back({shape, t});
  };
  for (const btCollisionObject* o : obstacles) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->isCompound()) {
      const auto* c = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < c->getNumChildShapes(); ++i) consider(c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i));
    } else {
      consider(shape, o->getWorldTransform());
    }
  }
  return parts;
}

// The fraction of the path a..b at which a sphere of `radius` first touches one of `parts`,
// or a negative value when it touches none.
btScalar SweepSphere(const btVector3& a, const btVector3& b, btScalar radius, const std::vector<Part>& parts) {
  const btScalar length = (b - a).length();
  if (length <= 0) return -1;
  auto gapTo = [&](const Part& p, const btVector3& c, btVector3* normal = nullptr) {
    Nearest n;
    if (!NearestOnShape(*p.shape, p.at, c, &n)) return BT_LARGE_FLOAT;
    if (normal) *normal = n.normal;
    return n.distance - radius;
  };
  // A part already touched where the step began is left to the solver, unless the sphere
  // goes on into it (a body that turns its point into what it rests on).
  std::vector<const Part*> live;
  for (const Part& p : parts) {
    btVector3 n(0, 0, 0);
    if (gapTo(p, a, &n) > kTouchDistance || n.dot(b - a) < -kTouchDistance || gapTo(p, b) < -kTouchDistance) live.push_back(&p);
  }
  if (live.empty()) return -1;
  btScalar t = 0;
  for (int i = 0; i < 64; ++i) {
    const btVector3 c = a + (b - a) * t;
    btScalar gap = BT_LARGE_FLOAT;
    for (const Part* p : live) gap = std::min(gap, gapTo(*p, c));
    if (gap <= 0) return t;
    // Nothing comes nearer than `gap` while the centre moves less than `gap`.
    t += (gap + kSkin * btScalar(0.5)) / length;
    if (t > 1) return -1;
  }
  return t;  // a long graze: held where it got to, still short of the obstacle
}

struct ConvexSweep : btCollisionWorld::ClosestConvexResultCallback {
  ConvexSweep(btOverlappingPairCache& pairs, const btCollisionObject& me, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), pairs(pairs), me(me) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& other = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return MayStrike(me, other) && !WasTouching(pairs, me, other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;  // moving away or along
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  btOverlappingPairCache& pairs;
  const btCollisionObject& me;
};

}  // namespace

void BulletBody::Sweep() {
  if (!Moves() || !world_) return;
  btDiscreteDynamicsWorld& w = world_->world;
  btOverlappingPairCache& pairs = *w.getPairCache();
  const btTransform now = body_->getWorldTransform();
  const btQuaternion q0 = previous_.getRotation(), q1 = now.getRotation();
  // Where the body was at a fraction s of the step: Bullet turns it about one axis at a steady
  // rate while it moves in a straight line, so this is its path, not an approximation.
  auto at = [&](btScalar s) {
    return btTransform(q0.slerp(q1, s), previous_.getOrigin().lerp(now.getOrigin(), s));
  };
  const btScalar turn = q0.angleShortestPath(q1);

  btScalar first = 2;  // the fraction of the step at which the body first touches
  btTransform stopped;  // where it was then
  for (const Piece& p : pieces_) {
    // A piece off the centre moves on an arc when the body turns; it is swept along chords
    // that stray from the arc by less than a quarter of its size.
    const btScalar lever = p.local.getOrigin().length();
    const int chords = lever > 0 && turn > 0 ? std::clamp(int(std::ceil(turn * btSqrt(lever / (2 * p.size)))), 1, 32) : 1;
    std::vector<btVector3> path;
    for (int k = 0; k <= chords; ++k) path.push_back((at(btScalar(k) / btScalar(chords)) * p.local).getOrigin());
    btScalar travelled = 0;
    btVector3 lo = path[0], hi = path[0];
    for (int k = 1; k <= chords; ++k) {
      travelled += (path[k] - path[k - 1]).length();
      lo.setMin(path[k]);
      hi.setMax(path[k]);
    }
    if (travelled <= kSweepFraction * p.size) continue;

    std::vector<Part> parts;
    const bool sphere = p.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btScalar r = sphere ? static_cast<const btSphereShape*>(p.shape)->getRadius() : 0;
    if (sphere) {
      const btVector3 reach(r + kTouchDistance, r + kTouchDistance, r + kTouchDistance);
      lo -= reach;
      hi += reach;
      Candidates found(*body_);
      w.getBroadphase()->aabbTest(lo, hi, found);
      if (found.found.empty()) continue;
      parts = PartsWithin(found.found, lo, hi);
    }
    for (int k = 0; k < chords; ++k) {
      const btScalar s0 = btScalar(k) / btScalar(chords);
      if (s0 >= first) break;
      btScalar t = -1;
      if (sphere) {
        t = SweepSphere(path[k], path[k + 1], r, parts);
      } else {
        btTransform a = at(s0) * p.local, b = at(btScalar(k + 1) / btScalar(chords)) * p.local;
        a.setBasis(b.getBasis());  // each chord swept in the orientation it ends in
        ConvexSweep cb(pairs, *body_, a.getOrigin(), b.getOrigin());
        w.convexSweepTest(p.shape, a, b, cb, 0);
        if (cb.hasHit()) t = cb.m_closestHitFraction;
      }
      if (t < 0) continue;
      const btScalar s = s0 + t / btScalar(chords);
      if (s < first) {
        first = s;
        // Turned as far as it had turned by then, with the piece where the sweep stopped it.
        btTransform placed = at(s);
        const btVector3 stop = path[k].lerp(path[k + 1], t);
        placed.setOrigin(placed.getOrigin() + (stop - (placed * p.local).getOrigin()));
        stopped = placed;
      }
      break;
    }
  }
  if (first > 1) return;
  body_->setWorldTransform(stopped);
  body_->setInterpolationWorldTransform(stopped);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The world and its step

Physics::Physics() : world_(std::make_unique<World>()) {}

Physics::~Physics() {
  for (BulletBody* b : world_->bodies) b->Detach();
}

Vec3 Physics::gravity() const { return ToVec(world_->world.getGravity()); }

void Physics::SetGravity(Vec3 g) { world_->world.setGravity(ToBt(g)); }

Body& Physics::Add(Object& object, const BodyDesc& desc) {
  if (object.body_) Remove(object);
  auto body = std::make_unique<BulletBody>(*world_, object, desc, TransformOf(object.position_, object.rotation_));
  world_->bodies.push_back(body.get());
  object.transformDirty_ = false;
  object.body_ = std::move(body);
  return *object.body_;
}

void Physics::Remove(Object& object) {
  auto& bodies = world_->bodies;
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](BulletBody* b) { return &b->object() == &object; });
  if (it == bodies.end()) return;
  (*it)->Detach();
  bodies.erase(it);
  const uint64_t id = object.id();
  std::erase_if(world_->touching, [id](const auto& p) { return p.first == id || p.second == id; });
  std::erase_if(contacts_, [&](const auto& p) { return p.first == &object || p.second == &object; });
  object.body_.reset();
}

void Physics::Step() {
  contacts_.clear();
  btDiscreteDynamicsWorld& w = world_->world;

  // Transforms set by code since the last step are teleports.
  for (BulletBody* b : world_->bodies) {
    Object& o = b->object();
    if (o.transformDirty_) {
      b->Teleport(TransformOf(o.position_, o.rotation_));
      o.transformDirty_ = false;
    }
    b->previous_ = b->rigid().getWorldTransform();
  }

  // One fixed step, no substeps: the engine owns the accumulator.
  w.stepSimulation(btScalar(kStep), 1, btScalar(kStep));

  for (BulletBody* b : world_->bodies) b->Sweep();

  // Bullet found its contacts where the bodies were when the step began; find them again
  // where they are now.
  w.performDiscreteCollisionDetection();

  std::set<std::pair<uint64_t, uint64_t>> touching;
  btDispatcher& dispatcher = *w.getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    bool touches = false;
    for (int k = 0; k < m->getNumContacts() && !touches; ++k) touches = m->getContactPoint(k).getDistance() <= kTouchDistance;
    if (!touches) continue;
    auto* a = static_cast<Object*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<Object*>(m->getBody1()->getUserPointer());
    const std::pair<uint64_t, uint64_t> key = std::minmax(a->id(), b->id());
    if (!touching.insert(key).second) continue;  // another manifold of the same pair
    if (!world_->touching.count(key)) contacts_.emplace_back(a, b);
  }
  world_->touching = std::move(touching);

  // Moving bodies hand their transform back to their objects.
  for (BulletBody* b : world_->bodies) {
    if (!b->Moves()) continue;
    const btTransform& t = b->rigid().getWorldTransform();
    Object& o = b->object();
    o.position_ = ToVec(t.getOrigin());
    const btQuaternion q = t.getRotation();
    o.rotation_.x = q.x();
    o.rotation_.y = q.y();
    o.rotation_.z = q.z();
    o.rotation_.w = q.w();
  }
}

Object* Physics::RayCast(Vec3 from, Vec3 to, Vec3* hitPoint) const {
  btCollisionWorld::ClosestRayResultCallback cb(ToBt(from), ToBt(to));
  world_->world.rayTest(ToBt(from), ToBt(to), cb);
  if (!cb.hasHit()) return nullptr;
  if (hitPoint) *hitPoint = ToVec(cb.m_hitPointWorld);
  return static_cast<Object*>(cb.m_collisionObject->getUserPointer());
}

}  // namespace eng
