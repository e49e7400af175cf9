#include "shooting/AimGuide.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/SimMath.hpp"
#include "platform/physics/BallSolver.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/render/LineRenderer.hpp"
#include "shooting/Target.hpp"
#include "state/GameState.hpp"

namespace game {

b2Vec2 AimGuide::bounce(b2Vec2 direction, b2Vec2 normal) {
  const float vn = b2Dot(direction, normal);
  b2Vec2 v = direction;
  if (vn < 0.0f) v -= 2.0f * vn * normal;
  v.Normalize();
  return v;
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

  platform::PhysicsWorld& physics = engine().physics();
  const int layer = ball->layer();
  b2Filter filter;
  filter.categoryBits = static_cast<uint16>(1u << layer);
  filter.maskBits = 0;
  for (int j = 0; j < platform::PhysicsWorld::kLayers; ++j)
    if (physics.layersCollide(layer, j)) filter.maskBits |= static_cast<uint16>(1u << j);
  const platform::Vec3 s = ball->localScale();
  const float radius = circle->radius * std::fmax(std::fabs(s.x), std::fabs(s.y));

  const float a = line->gameObject().rotation() * (3.14159265f / 180.0f);
  const b2Vec2 dir(platform::SimMath::cos(a), platform::SimMath::sin(a));
  const platform::Vec3 m = muzzle->position();
  platform::BallSolver::Hit hit;
  if (!physics.balls().castCircle({m.x, m.y}, kMaxDistance * dir, radius, filter, hit))
    return plain();
  const float distance = hit.fraction * kMaxDistance;
  if (distance <= kStart) return plain();
  const b2Vec2 after = bounce(dir, hit.normal);
  contact_ = distance;
  // The stub in the line's own frame: the bounce direction turned back by
  // the line's rotation.
  const float c = platform::SimMath::cos(-a), sn = platform::SimMath::sin(-a);
  const platform::Vec2 stub{after.x * c - after.y * sn, after.x * sn + after.y * c};
  if (marker) {
    marker->setActive(true);
    marker->setPosition({hit.centre.x, hit.centre.y, m.z});
  }
  line->points = {{kStart, 0.0f}, {distance, 0.0f}, {distance + stub.x * kStub, stub.y * kStub}};
}

}  // namespace game
