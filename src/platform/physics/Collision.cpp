/*
 * Reads the other object's name, with a static fallback so the returned reference stays valid.
 */
#include "platform/physics/Collision.hpp"

namespace platform {

const std::string& Collision::name() const {
  static const std::string kNone = "none";
  const GameObject* o = other.get();
  return o ? o->name() : kNone;
}

}  // namespace platform
