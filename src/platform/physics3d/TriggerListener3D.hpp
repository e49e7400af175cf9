#pragma once

namespace platform {

class BoxCollider3D;

// Implemented by a component that wants to hear when a trigger collider on
// its object starts to overlap another collider, or another object's trigger
// starts to overlap one of its colliders. Called on the main thread, from the
// physics step (see BoxCollider3D).
class TriggerListener3D {
 public:
  virtual void onTriggerEnter(BoxCollider3D& other) = 0;

 protected:
  ~TriggerListener3D() = default;
};

}  // namespace platform
