// One scene: its objects, its physics world and its main camera.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace eng {

struct Camera {
  Vec3 position{0, 0, -10};
  Vec3 euler{0};             // degrees, as objects; identity looks along +z with +y up
  float fovY = 60;           // vertical field of view, degrees
  float minFovX = 0;         // widen fovY on narrow screens so at least this much shows across
  float EffectiveFovY(float aspect) const;
  float nearPlane = 0.05f, farPlane = 200;
  uint32_t clearColor = 0xff202020;

  Mat4 View() const;
  Mat4 Projection(float aspect) const;
  // The ray through a screen point in pixels, origin at the bottom left.
  Ray ScreenPointToRay(Vec3 screen, int screenW, int screenH) const;
  // World point to screen pixels (origin bottom left); z is the view depth (negative behind).
  Vec3 WorldToScreen(Vec3 world, int screenW, int screenH) const;
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }

  // A new object; its components' Awake runs when it is added (Scene::Awake for the objects
  // a scene builder made).
  Object& Create(std::string name);
  // A copy of a template at a position and orientation.
  Object& Instantiate(const Prefab& prefab, std::string name, Vec3 position, Vec3 euler);
  // The object goes at the end of the frame.
  void Destroy(Object* object);

  Object* Find(std::string_view name) const;
  Object* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const {
    for (auto& o : objects_)
      if (!o->destroyed())
        if (auto* t = o->Get<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  Physics& physics() { return physics_; }
  Camera camera;
  Vec3 lightDirection{0.3f, -0.5f, 1.0f};  // direction the light travels

  // Engine internals: lifecycle of the frame.
  void AwakeAll();         // Awake of every component not yet awake
  void StartPending();     // Start of components of active objects not yet started
  void UpdateAll();
  void GuiAll();
  void DispatchContacts();
  void FlushDestroyed();
  void ResumeRoutines(int64_t tick);
  // The earliest tick a waiting routine is due at; INT64_MAX when none waits.
  int64_t NextWakeTick() const;
  void AddRoutine(Object& owner, Routine r);

 private:
  std::string name_;
  Physics physics_;
  uint64_t nextId_ = 1;
  bool building_ = true;
  int deferAwake_ = 0;
  std::vector<std::unique_ptr<Object>> objects_;
  struct Running {
    Object* owner;
    Routine routine;
  };
  std::vector<Running> routines_;
  friend class Object;
};

}  // namespace eng
