#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.hpp"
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

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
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
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float worldDegrees);
  // Scale of the object in the world (product of the local scales).
  Vec3 lossyScale() const;
  // Set when the transform is written; physics pushes such objects into their
  // bodies before a step and clears it.
  bool transformChanged() const { return transformChanged_; }
  void clearTransformChanged() { transformChanged_ = false; }
  // Physics writes poses back without raising transformChanged.
  void setPoseFromPhysics(Vec3 world, float worldDegrees);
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
  GameObject* find(std::string_view path) const;

  // Components. addComponent takes ownership; on an object that lives in an
  // engine the component's creation step runs at once (when active).
  template <typename T, typename... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <typename T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The engine this object lives in; nullptr for a template.
  Engine* engine() const { return engine_; }
  Handle<GameObject> handle() { return {this, life_}; }
  template <typename T>
  Handle<T> handleOf(T* component) {
    return {component, life_};
  }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  void attach(std::unique_ptr<Component> c);
  void markTransformChanged();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyPending_ = false;
  bool transformChanged_ = true;
  // The world position of the physics pose before the current one, valid
  // while drawTracked_ (no other write of the transform since).
  Vec3 drawFrom_{};
  bool drawTracked_ = false;
  Vec3 drawOffset(float alpha) const;

  Vec3 localPosition_{};
  float localRotation_ = 0.0f;
  Vec3 localScale_{1.0f, 1.0f, 1.0f};

  GameObject* parent_ = nullptr;  // not owned
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Engine* engine_ = nullptr;  // not owned
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// Name of a template or object for logs and state dumps; "none" for nullptr.
std::string objectName(const GameObject* object);

}  // namespace platform
