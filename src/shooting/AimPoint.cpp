/*
 * Turns the pointer into an aim offset for a shooter: screen position to world point through the
 * camera, then the clamp, then the difference to the muzzle. A held aim skips all of that.
 */
#include "shooting/AimPoint.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/SimMath.hpp"
#include "platform/render/Camera.hpp"
#include "shooting/Target.hpp"

namespace game {

// Inside the band only far-out points are replaced: (-2, -3.3) becomes (-1, -3.4), while (1.2,
// -3.3) stays. From kLowest down only the sign of wx counts.
platform::Vec2 AimPoint::clamp(float wx, float wy) {
  if (wy > kBand) return {wx, wy};
  if (wy > kLowest) {
    // Widening matters at the edge: 1.6f is slightly above the double 1.6, so it counts as
    // outside.
    if (static_cast<double>(wx) < -kSideLimit) return {-1.0f, kLowest};
    if (static_cast<double>(wx) > kSideLimit) return {1.0f, kLowest};
    return {wx, wy};
  }
  if (wx < 0.0f) return {-1.0f, kLowest};
  if (wx > 0.0f) return {1.0f, kLowest};
  return {0.0f, kLowest};
}

bool AimPoint::offsetFromMuzzle(const platform::Component& shooter,
                                const platform::GameObject& muzzle, platform::Vec2& offset) {
  const auto* camera = shooter.gameObject().getComponent<platform::Camera>();
  if (!camera) return false;
  // The shooters share the main shooter's object, and its hold.
  if (const auto* main = shooter.gameObject().getComponent<Target>(); main && main->aimHeld()) {
    offset = {0.0f, 1.0f};
    return true;
  }
  const platform::Vec2 pointer = shooter.engine().input().pointerPosition();
  const platform::Vec3 w = camera->screenToWorld({pointer.x, pointer.y, 0.0f});
  const platform::Vec2 aim = clamp(w.x, w.y);
  const platform::Vec3 m = muzzle.position();
  offset = {aim.x - m.x, aim.y - m.y};
  return true;
}

platform::Vec2 AimPoint::RotateVector(platform::Vec2 v, float angle) {
  const float a = angle * 0.017453292f;
  const float c = platform::SimMath::cos(a), s = platform::SimMath::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace game
