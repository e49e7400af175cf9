#pragma once

#include <array>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/core/Routine.hpp"

namespace platform {

class Engine;
class GameObject;
struct Collision;

// Names a component class without RTTI: the address of one variable per
// class. Lookups compare these instead of running dynamic_cast.
using ComponentType = const void*;
template <typename T>
struct ComponentTypeTag {
  static constexpr char tag = 0;
};
template <typename T>
constexpr ComponentType componentType() {
  return &ComponentTypeTag<T>::tag;
}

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
  // Depth of a class below Component; each ComponentKind adds one.
  static constexpr int kDepth = 0;
  static constexpr int kMaxDepth = 4;
  using KindSelf = Component;

  Component() { kinds_[0] = componentType<Component>(); }
  virtual ~Component() = default;

  // Whether this component is a T: its own class or one of its bases. T must
  // be a component class declared through ComponentKind or ComponentBase.
  template <typename T>
  bool is() const {
    static_assert(std::is_same_v<typename T::KindSelf, T>,
                  "is<T>: T must derive from ComponentKind<T, ...> or ComponentBase<T, ...>");
    return kinds_[T::kDepth] == componentType<T>();
  }

  // Copy for a template instance. Each component class implements it through
  // ComponentBase; references to other objects are copied as they are.
  virtual std::unique_ptr<Component> clone() const = 0;
  // Makes this component, in its own storage, what clone() of original (a
  // component of the same class) would be, for a recycled object; answers
  // the renewed component, which the owner keeps in place of this pointer.
  // The default ends this one (its destructor runs) and copy-constructs the
  // new one where it stood; a class whose copy would allocate overrides it
  // to assign instead, keeping its buffers. Only GameObject calls it.
  virtual Component* renewFrom(const Component& original) = 0;

  // For a copy made ahead of need (Engine::prefill), before it is ever
  // awake: sets aside what its first start() would allocate, in buffers its
  // renewFrom keeps, touching nothing outside its object.
  virtual void reserveAhead() {}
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
  // Whether the class overrides update() / fixedUpdate(): the engine calls
  // neither on a class that keeps the empty default. Fixed by the class.
  bool hasUpdate() const { return hasUpdate_; }
  bool hasFixedUpdate() const { return hasFixedUpdate_; }
  // Whether the class's update() only feeds the picture (a class declares
  // `static constexpr bool kUpdateOnlyDraws = true`): the engine skips it
  // while nothing draws (Engine::drawing).
  bool updateOnlyDraws() const { return updateOnlyDraws_; }

 protected:
  Component(const Component& o)
      : enabled_(o.enabled_),
        hasUpdate_(o.hasUpdate_),
        hasFixedUpdate_(o.hasFixedUpdate_),
        updateOnlyDraws_(o.updateOnlyDraws_),
        kinds_(o.kinds_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Engine;
  template <typename, typename>
  friend class ComponentKind;
  GameObject* owner_ = nullptr;  // not owned
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool hasUpdate_ = false;
  bool hasFixedUpdate_ = false;
  bool updateOnlyDraws_ = false;
  // The class and its bases, by depth below Component (unused slots null).
  std::array<ComponentType, kMaxDepth> kinds_{};
};

// CRTP helper that names a component class (and its place below Base) for
// is<T>() and GameObject::getComponent<T>(). For an abstract base such as a
// collider; a concrete class uses ComponentBase.
template <typename Derived, typename Base = Component>
class ComponentKind : public Base {
 public:
  static constexpr int kDepth = Base::kDepth + 1;
  static_assert(kDepth < Component::kMaxDepth, "component classes nest too deep");
  using KindSelf = Derived;

 protected:
  ComponentKind() { mark(); }
  ComponentKind(const ComponentKind& o) : Base(o) { mark(); }

 private:
  void mark() {
    Component& self = static_cast<Component&>(*this);
    self.kinds_[kDepth] = componentType<Derived>();
    // A class that declares neither call (nor inherits one) still names
    // Component's empty default here.
    self.hasUpdate_ = !std::is_same_v<decltype(&Derived::update), void (Component::*)()>;
    self.hasFixedUpdate_ = !std::is_same_v<decltype(&Derived::fixedUpdate), void (Component::*)()>;
    if constexpr (requires { Derived::kUpdateOnlyDraws; })
      self.updateOnlyDraws_ = Derived::kUpdateOnlyDraws;
  }
};

// CRTP helper: a named component class whose copy constructor makes its
// template copy.
template <typename Derived, typename Base = Component>
class ComponentBase : public ComponentKind<Derived, Base> {
 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  Component* renewFrom(const Component& original) override {
    const Derived& from = static_cast<const Derived&>(original);
    Derived* self = static_cast<Derived*>(this);
    self->~Derived();
    return ::new (static_cast<void*>(self)) Derived(from);
  }
};

// The component as a T, or nullptr when it is none (a checked static_cast).
template <typename T>
T* componentAs(Component* c) {
  return c && c->is<T>() ? static_cast<T*>(c) : nullptr;
}
template <typename T>
const T* componentAs(const Component* c) {
  return c && c->is<T>() ? static_cast<const T*>(c) : nullptr;
}

}  // namespace platform
