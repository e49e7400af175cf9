#pragma once

#include <string>
#include <string_view>

#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

namespace platform {

class Collider2D;

// "Contact begins, with this other collider": handed to onCollisionEnter of
// the components of both objects after the physics step in which the two
// colliders started to touch. The other object may already be marked for
// destruction; it is still alive during the call.
struct Collision {
  Handle<GameObject> other;
  Collider2D* collider = nullptr;  // the other collider; valid during the call

  GameObject* gameObject() const { return other.get(); }
  bool compareTag(std::string_view tag) const {
    const GameObject* o = other.get();
    return o && o->tag() == tag;
  }
  const std::string& name() const;
};

}  // namespace platform
