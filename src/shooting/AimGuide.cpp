/*
 * Redraws the aim line each frame from a circle cast along the line's current rotation. A usable
 * hit gives three points, muzzle side, contact and bounce stub, and places the marker; every other
 * case falls back to the plain line, which also hides the marker and zeroes the contact distance.
 */
#include "shooting/AimGuide.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/LineRenderer.hpp"
#include "shooting/Target.hpp"
#include "state/GameState.hpp"

namespace game {

platform::Vec2 AimGuide::bounce(platform::Vec2 direction, platform::Vec2 normal) {
  const float vn = direction.x * normal.x + direction.y * normal.y;
  platform::Vec2 v = direction;
  // Only a direction heading into the surface is mirrored: (0.6, 0.8) against normal (0, -1) has
  // vn -0.8 and becomes (0.6, -0.8).
  if (vn < 0.0f) v = v - normal * (2.0f * vn);
  // Scaled by the inverse length, as the solver normalises its velocities.
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length < std::numeric_limits<float>::epsilon()) return v;
  const float inverse = 1.0f / length;
  return {v.x * inverse, v.y * inverse};
}

void AimGuide::plain() {
  contact_ = 0.0f;
  if (line) line->points = {{kStart, 0.0f}, {kPlainLength, 0.0f}};
  if (marker) marker->setActive(false);
}

void AimGuide::update() {
  const auto* target = gameObject().getComponent<Target>();
  if (!line || !muzzle || !target || !target->enabled()) return;
  const platform::GameObject* ball = gameState().Target.bullet;
  const auto* circle = ball ? ball->getComponent<platform::CircleCollider2D>() : nullptr;
  if (!on || !circle) return plain();

  const platform::Vec3 s = ball->localScale();
  // The larger axis scale counts, and its absolute value keeps a mirrored ball's radius positive.
  const float radius = circle->radius * std::fmax(std::fabs(s.x), std::fabs(s.y));

  const float a = line->gameObject().rotation() * (std::numbers::pi_v<float> / 180.0f);
  const platform::Vec2 dir{std::cos(a), std::sin(a)};
  const platform::Vec3 m = muzzle->position();
  const std::optional<platform::PhysicsWorld::BallHit> hit =
      engine().physics().castBall(ball->layer(), {m.x, m.y}, dir * kMaxDistance, radius);
  if (!hit) return plain();
  const float distance = hit->fraction * kMaxDistance;
  // A contact nearer than the line's start would make the first segment run backwards.
  if (distance <= kStart) return plain();
  const platform::Vec2 after = bounce(dir, hit->normal);
  contact_ = distance;
  // The stub in the line's own frame: the bounce direction turned back by
  // the line's rotation.
  const float c = std::cos(-a), sn = std::sin(-a);
  // With the line at 90 degrees and a bounce straight down, (0, -1) becomes (-1, 0), back along
  // the line.
  const platform::Vec2 stub{after.x * c - after.y * sn, after.x * sn + after.y * c};
  if (marker) {
    marker->setActive(true);
    marker->setPosition({hit->centre.x, hit->centre.y, m.z});
  }
  line->points = {{kStart, 0.0f}, {distance, 0.0f}, {distance + stub.x * kStub, stub.y * kStub}};
}

}  // namespace game
