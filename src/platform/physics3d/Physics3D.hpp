#pragma once

#include <vector>

#include "platform/core/Vec3.hpp"

namespace platform {

class BoxCollider3D;
class Engine;

// Queries of the small 3D simulation (BoxCollider3D, Rigidbody3D).
class Physics3D {
 public:
  // Every live collider of engine's scene whose box comes within radius of
  // centre, in scene order. The pointers are valid until the end of the frame.
  static std::vector<BoxCollider3D*> overlapSphere(Engine& engine, Vec3 centre, float radius);
};

}  // namespace platform
