#include "shooting/BallMovement.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SimMath.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "state/CollisionLayers.hpp"
#include "state/GameState.hpp"

namespace game {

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
  const float a = platform::SimMath::atan2(p.y - currDir_.y, p.x - currDir_.x) *
                  (180.0f / std::numbers::pi_v<float>);
  gameObject().setRotation(a);
  rigidBody_ = gameObject().getComponent<platform::Rigidbody2D>();
  if (!rigidBody_) return;
  const platform::Vec2 v =
      rigidBody_->velocity().normalized() * kBaseSpeed * gameState().BallMovement.multiplier;
  rigidBody_->setVelocity(v);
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
      platform::Log::info("bricked");
      engine().destroy(gameObject());
      gameState().Target.firedFireBall = false;
      break;
    default:
      break;  // a stray type stays in play and returns nothing
  }
}

}  // namespace game
