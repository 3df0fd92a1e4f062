#include "engine/object.h"

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace eng {

Object::Object(Scene& scene, std::string n, uint64_t id) : name(std::move(n)), scene_(&scene), id_(id) {}

Object::~Object() = default;

void Object::SetActive(bool on) { active_ = on; }

void Object::SetPosition(Vec3 p) {
  position_ = p;
  transformDirty_ = true;
}

void Object::SetEuler(Vec3 degrees) {
  euler_ = degrees;
  rotation_ = EulerToQuat(degrees);
  transformDirty_ = true;
}

void Object::SetRotation(Quat q) {
  rotation_ = q;
  transformDirty_ = true;
}

void Object::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Components added to a live scene (copies, or objects made by a behaviour) wake at once;
  // those of a scene being built wake together when the build is done.
  if (!scene_->building_ && scene_->deferAwake_ == 0) {
    raw->awake_ = true;
    raw->Awake();
  }
}

void Component::StartRoutine(Routine routine) { object_->scene().AddRoutine(*object_, std::move(routine)); }

namespace {
Routine Repeat(std::function<void()> fn, double first, double period) {
  if (first > 0) co_await Wait(first);
  for (;;) {
    fn();
    co_await Wait(period);
  }
}
}  // namespace

void Component::InvokeRepeating(std::function<void()> fn, double first, double period) {
  StartRoutine(Repeat(std::move(fn), first, period));
}

}  // namespace eng
