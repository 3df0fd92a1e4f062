// Scene objects and their components.
//
// An object has a name, a tag, an active switch, an optional visible shape (a mesh that can
// be shown and hidden), a transform, an optional rigid body or static collider, and
// components. Components are the behaviours: they act on creation (Awake), before their first
// frame (Start), each frame (Update), each GUI pass (OnGUI) and on each contact that physics
// reports (OnContact). Inactive objects get none of these calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace eng {

class Object;
class Scene;
class Body;

// One address per component class: what a component was added as (Object::Add), so that
// finding one by its class needs no run-time type information.
template <class T>
inline constexpr char kComponentKind = 0;

class Component {
 public:
  virtual ~Component() = default;

  Object& object() const { return *object_; }

  // This component as a T if it was added as one (exactly that class, not a class derived
  // from it); null otherwise.
  template <class T>
  T* As() {
    return kind_ == &kComponentKind<T> ? static_cast<T*>(this) : nullptr;
  }

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnGUI() {}
  virtual void OnContact(Object& other) {}

  // Starts a timed routine owned by this component's object: it runs now up to its first
  // wait and ends when the object is destroyed or the scene replaced.
  void StartRoutine(Routine routine);
  // Calls `fn` after `first` seconds (0: at once) and then every `period` seconds of game
  // time, for as long as the object lives.
  void InvokeRepeating(std::function<void()> fn, double first, double period);

 private:
  friend class Object;
  friend class Scene;
  Object* object_ = nullptr;
  const void* kind_ = nullptr;
  bool awake_ = false;
  bool started_ = false;
};

class Object {
 public:
  Object(Scene& scene, std::string name, uint64_t id);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::string tag;

  Scene& scene() const { return *scene_; }
  uint64_t id() const { return id_; }

  bool active() const { return active_; }
  void SetActive(bool on);

  // The visible shape.
  MeshRef mesh;
  bool visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }

  // Transform. Orientation is Euler angles in degrees (see EulerToQuat). Setting the
  // position or orientation of an object with a body moves the body too (a teleport).
  Vec3 position() const { return position_; }
  Vec3 euler() const { return euler_; }
  Quat rotation() const { return rotation_; }
  Vec3 scale{1, 1, 1};
  void SetPosition(Vec3 p);
  void SetEuler(Vec3 degrees);
  void SetRotation(Quat q);  // euler() then reads as set last by SetEuler

  // The rigid body or static collider, if the object has one (see Physics::Add).
  Body* body() const { return body_.get(); }

  template <class T, class... A>
  T& Add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    c->kind_ = &kComponentKind<T>;
    Attach(std::move(c));
    return ref;
  }
  // The first component added as a T (see Component::As).
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (T* t = c->template As<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyed() const { return destroyed_; }

 private:
  friend class Scene;
  friend class Physics;
  void Attach(std::unique_ptr<Component> c);

  Scene* scene_;
  uint64_t id_;
  bool active_ = true;
  bool visible_ = true;
  bool destroyed_ = false;
  bool transformDirty_ = false;  // moved by code since physics last saw it
  Vec3 position_{0};
  Vec3 euler_{0};
  Quat rotation_{1, 0, 0, 0};
  std::unique_ptr<Body> body_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A template for copies: fills a new object with its shape, body and components.
using Prefab = std::function<void(Object&)>;

}  // namespace eng
