#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Vec3.hpp"

namespace platform {

// An axis-aligned box for the small 3D simulation of effect pieces (no
// rotation, no collision response: bodies pass through each other). Its
// extent is size times the object's world scale, centred on the object.
//
// A trigger looks for overlaps in each physics step (in its fixedUpdate) and,
// for every collider it has just begun to overlap, calls onTriggerEnter on
// the TriggerListener3D components of both objects, provided one of the two
// objects has a Rigidbody3D. Colliders of inactive objects take no part.
class BoxCollider3D : public ComponentBase<BoxCollider3D> {
 public:
  BoxCollider3D() = default;
  // A copy starts with no overlaps of its own.
  BoxCollider3D(const BoxCollider3D& other);

  Vec3 size{1.0f, 1.0f, 1.0f};  // local units
  bool isTrigger = false;

  Vec3 worldMin() const;
  Vec3 worldMax() const;
  bool overlaps(const BoxCollider3D& other) const;
  // World distance from point to the box; 0 inside.
  float distanceTo(Vec3 point) const;
  // Takes part in queries and contacts: enabled on an active object that is
  // not about to be destroyed.
  bool live() const;

  void fixedUpdate() override;

 private:
  std::vector<Handle<BoxCollider3D>> touching_;
};

}  // namespace platform
