#pragma once

namespace platform {

// Placeholder until the Box2D world lands: steps nothing.
class PhysicsWorld {
 public:
  void step(float) {}
  void dispatchContacts() {}
};

}  // namespace platform
