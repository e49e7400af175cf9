#include "shooting/BallMovement.hpp"

#include <bit>
#include <cstdint>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "state/CollisionLayers.hpp"
#include "state/GameState.hpp"

namespace game {

namespace {

bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool sameBits(platform::Vec2 a, platform::Vec2 b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

}  // namespace

void BallMovement::start() {
  // Balls pass through each other; a global switch that every ball sets again.
  engine().physics().ignoreLayerCollision(CollisionLayers::kBallLayer, CollisionLayers::kBallLayer,
                                          true);
}

void BallMovement::fixedUpdate() {
  const platform::Vec3 p = gameObject().position();
  currDir_ = {p.x, p.y, 0.0f};
}

void BallMovement::update() {
  const platform::Vec3 p = gameObject().position();
  // Along the displacement of the last physics step; the angle itself is
  // worked out only if something reads it (the picture, when drawn).
  gameObject().setRotationAlong({p.x - currDir_.x, p.y - currDir_.y});
  rigidBody_ = gameObject().getComponent<platform::Rigidbody2D>();
  if (!rigidBody_) return;
  const platform::Vec2 now = rigidBody_->velocity();
  const float multiplier = gameState().BallMovement.multiplier;
  if (sameBits(now, rescaledFrom_) && sameBits(multiplier, rescaledMultiplier_)) {
    if (!sameBits(now, rescaledTo_)) rigidBody_->setVelocity(rescaledTo_);
    return;
  }
  const platform::Vec2 v = now.normalized() * kBaseSpeed * multiplier;
  rigidBody_->setVelocity(v);
  rescaledFrom_ = now;
  rescaledTo_ = v;
  rescaledMultiplier_ = multiplier;
}

void BallMovement::onCollisionEnter(const platform::Collision& other) {
  if (!other.compareTag("brick")) return;
  // A ball already collected this frame (it may touch the collector again in a
  // later step of the same frame) must not be counted twice.
  if (gameObject().destroyPending()) return;
  auto& pc = gameState().PlayerController;
  switch (type) {
    case kRightBall:
      engine().destroy(gameObject());
      pc.rightBalls += 1;
      break;
    case kMainBall:
      engine().destroy(gameObject());
      pc.balls += 1;
      break;
    case kLeftBall:
      engine().destroy(gameObject());
      pc.leftBalls += 1;
      break;
    case kFireBall:
      platform::Log::debug("bricked");
      engine().destroy(gameObject());
      gameState().Target.firedFireBall = false;
      break;
    default:
      break;  // a stray type stays in play and returns nothing
  }
}

}  // namespace game
