#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/core/Vec3.hpp"

namespace platform {

class Component;
class Engine;

// A scene object: name, tag, layer, active flag, a transform and its
// components. It owns its children and its components. Objects in a scene
// belong to the Engine; a template is an object kept outside any scene (see
// TemplateStore) and is only ever copied.
//
// Destroy is deferred: Engine::destroy marks the object and the engine removes
// it at the end of the frame. Anything that may outlive an object holds a
// Handle, not a raw pointer.
class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Deep copy: children and components (each component clones itself). The
  // copy belongs to no engine and no parent; its creation steps have not run.
  std::unique_ptr<GameObject> clone() const;

  // Recycling (see Engine::instantiate): instances of a template with this
  // set are kept when destroyed and made fresh copies again for the next
  // instantiate, so a steady stream of balls or effects allocates nothing.
  // Their components end when the instance is destroyed, as usual.
  void setRecyclesInstances(bool on) { recycles_ = on; }
  bool recyclesInstances() const { return recycles_; }
  // The template this object was instantiated from; nullptr otherwise.
  const GameObject* origin() const { return origin_; }

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  // Collision layer, 0..31.
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  // Activation. An inactive object and all its children neither update nor
  // collide; their creation and start steps wait until they are first active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Transform. Local values are relative to the parent; rotation is degrees
  // about z. World values account for every parent.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 position() const { return parent_ ? positionUnderParent() : localPosition_; }
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float worldDegrees);
  // As setRotation(atan2(direction.y, direction.x) in degrees), a world
  // direction of any length (zero reads as 0 degrees), but the angle is
  // worked out only when the rotation is read: a ball turned along its
  // travel every frame costs no arc tangent in a frame that draws nothing.
  void setRotationAlong(Vec2 direction);
  // Scale of the object in the world (product of the local scales).
  Vec3 lossyScale() const;
  // Set when the transform is written; physics pushes such objects into their
  // bodies before a step and clears it.
  bool transformChanged() const { return transformChanged_; }
  void clearTransformChanged() { transformChanged_ = false; }
  // Physics writes poses back without raising transformChanged.
  void setPoseFromPhysics(Vec3 world, float worldDegrees);
  // The same for a body that does not turn (a ball): the rotation stays.
  void setPositionFromPhysics(Vec3 world);
  // Where to draw the object, alpha (Time::stepAlpha) of the way from its
  // physics pose one step ago to its current one, and children with their
  // parent. The same as position() for objects that physics does not move,
  // and after any other write of the transform (a ball just fired or put
  // somewhere) until the next two physics poses. Drawing only: game logic,
  // headless runs and records use position().
  Vec3 drawPosition(float alpha) const { return position() + drawOffset(alpha); }

  // Hierarchy. addChild takes ownership and answers the child.
  GameObject* parent() const { return parent_; }
  GameObject& addChild(std::unique_ptr<GameObject> child);
  std::unique_ptr<GameObject> detachChild(GameObject& child);
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Walks named children: find("a/b") is the child "b" of the child "a".
  // nullptr when a step is missing or the path is empty.
  GameObject* find(std::string_view path) { return walk(*this, path); }
  const GameObject* find(std::string_view path) const { return walk(*this, path); }

  // Components. addComponent takes ownership; on an object that lives in an
  // engine the component's creation step runs at once (when active).
  template <typename T, typename... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // The first component that is a T (its class or a subclass), or nullptr.
  // Compares type ids: cheap enough for a frame, though a component that
  // always reads the same neighbour should keep the pointer from its start.
  template <typename T>
  T* getComponent() {
    return firstOf<T>(*this);
  }
  template <typename T>
  const T* getComponent() const {
    return firstOf<T>(*this);
  }
  // getComponent on this object, then depth first on its children.
  template <typename T>
  T* getComponentInChildren() {
    return firstInTree<T>(*this);
  }
  template <typename T>
  const T* getComponentInChildren() const {
    return firstInTree<T>(*this);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The engine this object lives in; nullptr for a template.
  Engine* engine() const { return engine_; }
  Handle<GameObject> handle() { return {this, life_}; }
  template <typename T>
  Handle<T> handleOf(T* component) {
    return {component, life_};
  }
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  // Shared by the const and non-const lookups; Self is GameObject or const
  // GameObject, so constness carries through without a cast.
  template <typename T, typename Self>
  static auto* firstOf(Self& self) {
    using Out = std::conditional_t<std::is_const_v<Self>, const T, T>;
    for (const auto& c : self.components_)
      if (c->template is<T>()) return static_cast<Out*>(c.get());
    return static_cast<Out*>(nullptr);
  }
  template <typename T, typename Self>
  static auto* firstInTree(Self& self) {
    if (auto* t = firstOf<T>(self)) return t;
    for (const auto& child : self.children_) {
      Self& c = *child;
      if (auto* t = firstInTree<T>(c)) return t;
    }
    return decltype(firstOf<T>(self)){nullptr};
  }
  template <typename Self>
  static Self* walk(Self& self, std::string_view path);
  // Whether this object has original's shape: as many children, each of the
  // same shape, and components of the same classes in the same order.
  bool sameShapeAs(const GameObject& original) const;
  // Makes this object what original.clone() would be, in place (see
  // Component::renewFrom). Only for an object of original's shape that is in
  // no scene.
  void renewFrom(const GameObject& original);
  void attach(std::unique_ptr<Component> c);
  Vec3 positionUnderParent() const;
  void markTransformChanged();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyPending_ = false;
  bool transformChanged_ = true;
  bool recycles_ = false;
  const GameObject* origin_ = nullptr;  // not owned
  // The world position of the physics pose before the current one, valid
  // while drawTracked_ (no other write of the transform since).
  Vec3 drawFrom_{};
  bool drawTracked_ = false;
  Vec3 drawOffset(float alpha) const;

  Vec3 localPosition_{};
  // Degrees; while rotationAlong_ the angle of along_, not yet worked out.
  mutable float localRotation_ = 0.0f;
  mutable bool rotationAlong_ = false;
  Vec2 along_{};
  float ownRotation() const {
    if (rotationAlong_) resolveAlong();
    return localRotation_;
  }
  void resolveAlong() const;
  Vec3 localScale_{1.0f, 1.0f, 1.0f};

  GameObject* parent_ = nullptr;  // not owned
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Bit i set: components_[i]'s class has an update() / fixedUpdate(). The
  // engine's walks read these, not the components, so a component with
  // neither is never touched in a frame.
  static constexpr std::size_t kMaxComponents = 64;
  std::uint64_t updateMask_ = 0;
  std::uint64_t fixedUpdateMask_ = 0;
  std::uint64_t drawOnlyMask_ = 0;  // of updateMask_: Component::updateOnlyDraws
  // Call as component c joins components_, at index i.
  void noteCalls(const Component& c, std::size_t i);

  Engine* engine_ = nullptr;  // not owned
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// Name of a template or object for logs and state dumps; "none" for nullptr.
std::string_view objectName(const GameObject* object);

}  // namespace platform
