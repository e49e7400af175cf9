#pragma once

namespace platform {

// Surface of a collider: bounciness 0..1 (restitution), friction >= 0.
struct PhysicsMaterial2D {
  float bounciness = 0.0f;
  float friction = 0.4f;
};

}  // namespace platform
