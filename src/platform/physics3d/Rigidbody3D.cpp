/*
 * Moves a point mass under gravity and forces. Calls to addForce between steps only add to a sum,
 * which fixedUpdate turns into acceleration once and then clears.
 */
#include "platform/physics3d/Rigidbody3D.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {
namespace {

Vec3 scaled(Vec3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }
float length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

void Rigidbody3D::addForce(Vec3 force) { force_ = force_ + force; }

void Rigidbody3D::addExplosionForce(float explosionForce, Vec3 explosionPosition,
                                    float explosionRadius, float upwardsModifier) {
  addForce(explosionForceAt(gameObject().position(), explosionForce, explosionPosition,
                            explosionRadius, upwardsModifier));
}

Vec3 Rigidbody3D::explosionForceAt(Vec3 position, float explosionForce, Vec3 explosionPosition,
                                   float explosionRadius, float upwardsModifier) {
  float falloff = 1.0f;
  if (explosionRadius > 0.0f) {
    const float distance = length(position - explosionPosition);
    if (distance >= explosionRadius) return {};
    falloff = 1.0f - distance / explosionRadius;
  }
  // Falloff uses the true centre, direction the lowered one. Force 10, radius 6, modifier 4 and a
  // body 3 to the side: falloff 0.5, away (3, 4, 0), length 5, result (3, 4, 0).
  const Vec3 from = explosionPosition - Vec3{0.0f, upwardsModifier, 0.0f};
  const Vec3 away = position - from;
  const float len = length(away);
  if (len <= 0.0f) return {};
  return scaled(away, explosionForce * falloff / len);
}

void Rigidbody3D::fixedUpdate() {
  const float dt = engine().time().deltaTime();  // the fixed step
  // With a mass of 0 or less forces do nothing; gravity, added as an acceleration, still acts.
  Vec3 accel = scaled(force_, mass > 0.0f ? 1.0f / mass : 0.0f);
  if (useGravity) accel = accel + kGravity;
  force_ = {};
  // Velocity changes first and the move uses the new value: from rest, gravity over 0.02 s gives
  // -0.1962 and a drop of 0.003924.
  velocity = velocity + scaled(accel, dt);
  GameObject& o = gameObject();
  o.setPosition(o.position() + scaled(velocity, dt));
}

}  // namespace platform
