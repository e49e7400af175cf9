#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Vec3.hpp"

namespace platform {

// A point mass for the small 3D simulation of effect pieces: gravity and
// applied forces move its object's position in each physics step; it has no
// rotation and no collision response. Independent of the 2D (Box2D) world.
class Rigidbody3D : public ComponentBase<Rigidbody3D> {
 public:
  static constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};  // world units / s²

  float mass = 1.0f;  // > 0
  Vec3 velocity{};    // world units / s
  bool useGravity = true;

  // Force in mass × world units / s², applied during the next physics step
  // (so the velocity changes by force / mass × 0.02 s). Forces add up.
  void addForce(Vec3 force);
  // The force of an explosion (explosionForceAt) on this body's position.
  void addExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                         float upwardsModifier);

  // The force an explosion exerts on a body at position: explosionForce,
  // falling off linearly with the distance between position and the centre
  // to nothing at explosionRadius (a radius of 0 or less: no falloff), along
  // the direction from a point upwardsModifier below the centre to the body,
  // which lifts what lies beside the blast. Nothing beyond the radius, and
  // nothing for a body exactly at that lower point.
  static Vec3 explosionForceAt(Vec3 position, float explosionForce, Vec3 explosionPosition,
                               float explosionRadius, float upwardsModifier);

  void fixedUpdate() override;

 private:
  Vec3 force_{};
};

}  // namespace platform
