/*
 * Scene objects form a tree in which each node stores its transform relative to its parent, and
 * world values are worked out on reading by walking up the parents. Transform writes go through a
 * few setters that mark the whole subtree as changed, while the physics variants restore the
 * object's own mark and remember the previous pose for drawing. Copies are made either as new
 * detached trees or in place over an object of the same shape. Once an object has an engine, added
 * children and components are handed to it only after they are linked in.
 */
#include "platform/core/GameObject.hpp"

#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SimMath.hpp"

namespace platform {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

Vec2 rotate(Vec2 v, float degrees) {
  const float a = degrees * kDegToRad;
  const float c = SimMath::cos(a), s = SimMath::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Cleared before any member is torn down, so whatever component destructors run already sees
  // this object as dead.
  life_->alive = false;
  // Components first: they may still look at their children while unregistering.
  components_.clear();
  children_.clear();
}

// The recycling flag and origin are not copied: a clone starts with recycling off and no origin.
std::unique_ptr<GameObject> GameObject::clone() const {
  auto copy = std::make_unique<GameObject>(name_);
  copy->tag_ = tag_;
  copy->layer_ = layer_;
  copy->active_ = active_;
  copy->localPosition_ = localPosition_;
  copy->localRotation_ = ownRotation();
  copy->localScale_ = localScale_;
  for (const auto& c : components_) {
    auto cc = c->clone();
    cc->owner_ = copy.get();
    // Noted before the push, while the list's size is still the index this component will take.
    copy->noteCalls(*cc, copy->components_.size());
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& child : children_) {
    auto cc = child->clone();
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

bool GameObject::sameShapeAs(const GameObject& original) const {
  // Equal counts keep the index loops below within the original's lists.
  if (components_.size() != original.components_.size() ||
      children_.size() != original.children_.size())
    return false;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->kinds_ != original.components_[i]->kinds_) return false;
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (!children_[i]->sameShapeAs(*original.children_[i])) return false;
  return true;
}

// The update masks are left alone, since the same classes in the same order give the same bits.
void GameObject::renewFrom(const GameObject& original) {
  assert(sameShapeAs(original) && "renewFrom: the object's shape differs from the original's");
  name_ = original.name_;
  tag_ = original.tag_;
  layer_ = original.layer_;
  active_ = original.active_;
  destroyPending_ = false;
  transformChanged_ = true;
  drawFrom_ = {};
  drawTracked_ = false;
  localPosition_ = original.localPosition_;
  localRotation_ = original.ownRotation();
  rotationAlong_ = false;
  localScale_ = original.localScale_;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    const Component& from = *original.components_[i];
    // The old component still sits in its slot while its destructor runs, as
    // in a plain destruction; the slot then takes the renewed one.
    Component* renewed = components_[i]->renewFrom(from);
    // The old component has already ended, so its slot lets go of the pointer without deleting;
    // reset alone would destroy it a second time.
    components_[i].release();
    components_[i].reset(renewed);
    renewed->owner_ = this;
    renewed->enabled_ = from.enabled_;
    renewed->awoken_ = renewed->started_ = renewed->startQueued_ = false;
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->renewFrom(*original.children_[i]);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // Under an inactive ancestor nothing wakes yet.
  if (active && engine_ && activeInHierarchy()) engine_->wake(*this);
}

void GameObject::markTransformChanged() {
  transformChanged_ = true;
  for (auto& child : children_) child->markTransformChanged();
}

void GameObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  drawTracked_ = false;
  markTransformChanged();
}

void GameObject::setLocalRotation(float degrees) {
  localRotation_ = degrees;
  // Drops a direction still waiting to be resolved, which would otherwise overwrite this angle at
  // the next read.
  rotationAlong_ = false;
  markTransformChanged();
}

void GameObject::setRotationAlong(Vec2 direction) {
  // Under a parent the local angle depends on the parent's at this moment.
  if (parent_) {
    // For example, direction (0, 2) is 90 degrees; under a parent turned by 30 the local angle
    // becomes 60.
    setRotation(std::atan2(direction.y, direction.x) * (180.0f / std::numbers::pi_v<float>));
    return;
  }
  along_ = direction;
  rotationAlong_ = true;
  markTransformChanged();
}

void GameObject::resolveAlong() const {
  localRotation_ = std::atan2(along_.y, along_.x) * (180.0f / std::numbers::pi_v<float>);
  rotationAlong_ = false;
}

// Scales, then rotates, then translates. With the parent at (10, 0), scale 2 and rotation 90,
// local (1, 0) becomes (2, 0), then (0, 2), and ends at (10, 2).
Vec3 GameObject::positionUnderParent() const {
  const Vec3 pp = parent_->position();
  const Vec3 ps = parent_->lossyScale();
  const Vec2 local =
      rotate({localPosition_.x * ps.x, localPosition_.y * ps.y}, parent_->rotation());
  return {pp.x + local.x, pp.y + local.y, pp.z + localPosition_.z * ps.z};
}

void GameObject::setPosition(Vec3 world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  const Vec3 pp = parent_->position();
  const Vec3 ps = parent_->lossyScale();
  // Undoes positionUnderParent in reverse order: translation, rotation, then scale.
  const Vec2 d = rotate({world.x - pp.x, world.y - pp.y}, -parent_->rotation());
  // On an axis of zero scale no local value can reach the target, so it becomes 0 instead of
  // infinity or NaN.
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  setLocalPosition({safeDiv(d.x, ps.x), safeDiv(d.y, ps.y), safeDiv(world.z - pp.z, ps.z)});
}

float GameObject::rotation() const {
  return parent_ ? parent_->rotation() + ownRotation() : ownRotation();
}

void GameObject::setRotation(float worldDegrees) {
  setLocalRotation(parent_ ? worldDegrees - parent_->rotation() : worldDegrees);
}

Vec3 GameObject::lossyScale() const {
  if (!parent_) return localScale_;
  const Vec3 ps = parent_->lossyScale();
  return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

void GameObject::setPoseFromPhysics(Vec3 world, float worldDegrees) {
  // Position goes first: it sets up the drawing track, which the rotation write leaves intact.
  setPositionFromPhysics(world);
  const bool was = transformChanged_;
  setRotation(worldDegrees);
  // Only this object's mark is restored; children stay marked, as their world poses moved with it.
  transformChanged_ = was;
}

void GameObject::setPositionFromPhysics(Vec3 world) {
  const bool was = transformChanged_;
  // The pose before this one, if it too came from physics.
  const Vec3 from = drawTracked_ ? position() : world;
  setPosition(world);
  transformChanged_ = was;
  drawFrom_ = from;
  drawTracked_ = true;
}

Vec3 GameObject::drawOffset(float alpha) const {
  Vec3 offset = parent_ ? parent_->drawOffset(alpha) : Vec3{};
  if (drawTracked_) {
    // With alpha 0.25, a previous x of 0 and a current x of 4, the offset is 0.75 * -4 = -3, so
    // the object is drawn at 1.
    const float behind = 1.0f - alpha;
    const Vec3 p = position();
    offset.x += behind * (drawFrom_.x - p.x);
    offset.y += behind * (drawFrom_.y - p.y);
  }
  return offset;
}

GameObject& GameObject::addChild(std::unique_ptr<GameObject> child) {
  assert(child && !child->parent_ && "addChild: child already has a parent");
  child->parent_ = this;
  GameObject& ref = *child;
  children_.push_back(std::move(child));
  if (engine_) engine_->adopt(ref);
  // The local values are kept, so the world pose now follows the new parent.
  ref.markTransformChanged();
  return ref;
}

// Searches direct children only; for any other object the answer is nullptr and nothing changes.
std::unique_ptr<GameObject> GameObject::detachChild(GameObject& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == &child) {
      auto owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

// "a/b" takes "a" first, then "b" as the rest. Among children of the same name the first wins, and
// a trailing slash is ignored.
template <typename Self>
Self* GameObject::walk(Self& self, std::string_view path) {
  Self* at = &self;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    Self* next = nullptr;
    for (const auto& child : at->children_)
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == &self ? nullptr : at;
}

// The template's body is only here, so both forms that find() in the header calls are instantiated
// for other files to link against.
template GameObject* GameObject::walk(GameObject&, std::string_view);
template const GameObject* GameObject::walk(const GameObject&, std::string_view);

void GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  noteCalls(ref, components_.size());
  components_.push_back(std::move(c));
  // Runs last, so the creation step can already reach its owner and find itself among the
  // components.
  if (engine_ && activeInHierarchy()) engine_->awaken(ref);
}

void GameObject::noteCalls(const Component& c, std::size_t i) {
  assert(i < kMaxComponents && "GameObject: too many components on one object");
  // Widened to 64 bits before shifting, as a plain int could not hold the higher indices. An
  // updating component at index 2 adds the value 4.
  updateMask_ |= std::uint64_t{c.hasUpdate()} << i;
  fixedUpdateMask_ |= std::uint64_t{c.hasFixedUpdate()} << i;
  drawOnlyMask_ |= std::uint64_t{c.hasUpdate() && c.updateOnlyDraws()} << i;
}

// The view points into the object's own name, so it must not outlive the object.
std::string_view objectName(const GameObject* object) {
  return object ? std::string_view(object->name()) : std::string_view("none");
}

}  // namespace platform
