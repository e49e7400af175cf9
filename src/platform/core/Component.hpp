#pragma once

#include <memory>

#include "platform/core/Routine.hpp"

namespace platform {

class Engine;
class GameObject;
struct Collision;

// A behaviour attached to a GameObject. The engine calls, in this order and
// only on the main thread:
//
//   awake()           once, when the object is created (instantiate, or a
//                     scene load: there every awake of the scene runs before
//                     any start). Deferred while the object is inactive.
//   start()           once, before the component's first update or
//                     fixedUpdate, while it is enabled and its object active.
//   fixedUpdate()     every physics step of 0.02 s game time, before the
//                     world steps. No step runs while the time scale is 0.
//   onCollisionEnter  after a physics step, once per contact that began in it.
//   update()          every frame, at any time scale.
//
// A disabled component (setEnabled(false)) gets no start, update, fixedUpdate
// or contact calls; its routines keep running. An object spawned during an
// update acts from the next frame.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;

  // Copy for a template instance. Each component class implements it through
  // ComponentBase; references to other objects are copied as they are.
  virtual std::unique_ptr<Component> clone() const = 0;

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void onCollisionEnter(const Collision&) {}
  // Called when the switch below changes.
  virtual void onEnabledChanged() {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // The owner. Valid from the moment the component is attached.
  GameObject& gameObject() const { return *owner_; }
  // The engine of the owner. Only for components of objects in a scene.
  Engine& engine() const;

  // Runs the routine at once up to its first wait; it then lives as long as
  // the owner (or until the scene is left).
  void startRoutine(Routine routine);

  bool started() const { return started_; }
  bool awoken() const { return awoken_; }

 protected:
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;  // not owned
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
};

// CRTP helper: a component whose copy constructor makes its template copy.
template <typename Derived>
class ComponentBase : public Component {
 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace platform
