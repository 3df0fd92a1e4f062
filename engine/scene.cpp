#include "engine/scene.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

// ---------------------------------------------------------------------------------------------
// Camera. At no rotation it looks along +z with +y up and +x to the right of the screen, as
// the thrower sees the board. That view is a mirror of a right-handed camera, which is why the
// view matrix is built from the basis by hand and the renderer draws both faces.

namespace {
struct Basis {
  Vec3 right, up, forward;
};
Basis CameraBasis(const Camera& c) {
  const Quat q = EulerToQuat(c.euler);
  return {q * Vec3(1, 0, 0), q * Vec3(0, 1, 0), q * Vec3(0, 0, 1)};
}
}  // namespace

Mat4 Camera::View() const {
  const Basis b = CameraBasis(*this);
  Mat4 v(1.0f);
  // Rows: camera x = right, camera y = up, camera z = -forward (GL cameras look down -z).
  v[0][0] = b.right.x, v[1][0] = b.right.y, v[2][0] = b.right.z;
  v[0][1] = b.up.x, v[1][1] = b.up.y, v[2][1] = b.up.z;
  v[0][2] = -b.forward.x, v[1][2] = -b.forward.y, v[2][2] = -b.forward.z;
  v[3][0] = -glm::dot(b.right, position);
  v[3][1] = -glm::dot(b.up, position);
  v[3][2] = glm::dot(b.forward, position);
  return v;
}

float Camera::EffectiveFovY(float aspect) const {
  if (minFovX <= 0 || aspect <= 0) return fovY;
  const float needed = glm::degrees(2.0f * std::atan(std::tan(glm::radians(minFovX) * 0.5f) / aspect));
  return std::max(fovY, needed);
}

Mat4 Camera::Projection(float aspect) const {
  return glm::perspective(glm::radians(EffectiveFovY(aspect)), aspect, nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(Vec3 screen, int screenW, int screenH) const {
  const Basis b = CameraBasis(*this);
  const float aspect = float(screenW) / float(std::max(screenH, 1));
  const float t = std::tan(glm::radians(EffectiveFovY(aspect)) * 0.5f);
  const float nx = 2.0f * screen.x / float(std::max(screenW, 1)) - 1.0f;
  const float ny = 2.0f * screen.y / float(std::max(screenH, 1)) - 1.0f;
  const Vec3 along = b.right * (nx * t * aspect) + b.up * (ny * t) + b.forward;
  Ray r;
  r.origin = position + along * nearPlane;
  r.direction = glm::normalize(along);
  return r;
}

Vec3 Camera::WorldToScreen(Vec3 world, int screenW, int screenH) const {
  const Basis b = CameraBasis(*this);
  const Vec3 v = world - position;
  const float depth = glm::dot(v, b.forward);
  const float aspect = float(screenW) / float(std::max(screenH, 1));
  const float t = std::tan(glm::radians(EffectiveFovY(aspect)) * 0.5f);
  const float d = std::abs(depth) > 1e-6f ? depth : 1e-6f;
  const float nx = glm::dot(v, b.right) / (d * t * aspect);
  const float ny = glm::dot(v, b.up) / (d * t);
  return {(nx + 1) * 0.5f * float(screenW), (ny + 1) * 0.5f * float(screenH), depth};
}

// ---------------------------------------------------------------------------------------------
// Scene

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  routines_.clear();
  for (auto& o : objects_)
    if (o->body()) physics_.Remove(*o);
  objects_.clear();
}

Object& Scene::Create(std::string name) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name), nextId_++));
  return *objects_.back();
}

Object& Scene::Instantiate(const Prefab& prefab, std::string name, Vec3 position, Vec3 euler) {
  Object& o = Create(std::move(name));
  o.SetPosition(position);
  o.SetEuler(euler);
  // The copy is complete (shape, body, every component) before any of its components wakes.
  ++deferAwake_;
  prefab(o);
  --deferAwake_;
  if (!building_)
    for (auto& c : o.components_)
      if (!c->awake_) {
        c->awake_ = true;
        c->Awake();
      }
  return o;
}

void Scene::Destroy(Object* object) {
  if (object) object->destroyed_ = true;
}

Object* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->name == name) return o.get();
  return nullptr;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->tag == tag) return o.get();
  return nullptr;
}

void Scene::AwakeAll() {
  building_ = false;
  // Index loop: an Awake may create objects, which wake as they are made.
  for (size_t i = 0; i < objects_.size(); ++i) {
    Object& o = *objects_[i];
    for (size_t k = 0; k < o.components_.size(); ++k) {
      Component& c = *o.components_[k];
      if (!c.awake_) {
        c.awake_ = true;
        c.Awake();
      }
    }
  }
}

void Scene::StartPending() {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    Object& o = *objects_[i];
    if (!o.active() || o.destroyed()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k) {
      Component& c = *o.components_[k];
      if (!c.started_) {
        c.started_ = true;
        c.Start();
      }
    }
  }
}

void Scene::UpdateAll() {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    Object& o = *objects_[i];
    if (!o.active() || o.destroyed()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (o.components_[k]->started_) o.components_[k]->Update();
  }
}

void Scene::GuiAll() {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    Object& o = *objects_[i];
    if (!o.active() || o.destroyed()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (o.components_[k]->started_) o.components_[k]->OnGUI();
  }
}

void Scene::DispatchContacts() {
  // Copy: a behaviour may change the world while it handles its contact.
  const auto pairs = physics_.contacts();
  for (auto [a, b] : pairs) {
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
      if (self->destroyed()) continue;
      for (size_t k = 0; k < self->components_.size(); ++k) self->components_[k]->OnContact(*other);
    }
  }
}

void Scene::AddRoutine(Object& owner, Routine r) {
  auto h = r.handle();
  routines_.push_back({&owner, std::move(r)});
  if (h && !owner.destroyed()) h.resume();  // up to its first wait
}

void Scene::ResumeRoutines(int64_t tick) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto& r = routines_[i];
    if (r.owner->destroyed() || r.routine.Done() || r.routine.WakeTick() > tick) continue;
    auto h = r.routine.handle();
    h.resume();  // may start routines: the vector can grow, so use nothing of r afterwards
  }
  std::erase_if(routines_, [](const Running& r) { return r.routine.Done(); });
}

int64_t Scene::NextWakeTick() const {
  int64_t wake = INT64_MAX;
  for (const Running& r : routines_)
    if (!r.owner->destroyed() && !r.routine.Done()) wake = std::min(wake, r.routine.WakeTick());
  return wake;
}

void Scene::FlushDestroyed() {
  bool any = false;
  for (auto& o : objects_) any |= o->destroyed();
  if (!any) return;
  std::erase_if(routines_, [](const Running& r) { return r.owner->destroyed(); });
  for (auto& o : objects_)
    if (o->destroyed() && o->body()) physics_.Remove(*o);
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed(); });
}

}  // namespace eng
