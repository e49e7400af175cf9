#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

namespace platform {
class Animator;
class CircleCollider2D;
class GameObject;
class PolygonCollider2D;
class SpriteRenderer;
}  // namespace platform

namespace game {

// A shape of the field: descends while the game-wide descent switch is on,
// raises the danger warning when low, and resolves ball hits and the danger
// line on its own side.
class Shape : public platform::ComponentBase<Shape> {
 public:
  static constexpr float kWarningHeight = -1.5f;
  static constexpr float kHitFlashSeconds = 0.35f;
  static constexpr float kRemoveDelay = 0.95f;
  static constexpr float kLargeRemoveDelay = 1.9f;
  static constexpr float kExplosionDepth = -5.39f;
  static constexpr float kReleasedBallSpeed = 220.0f;

  // Hit points; set by the spawner right after creation.
  std::int32_t health = 0;
  // Explosion templates (not owned; the template store keeps them).
  platform::GameObject* explosion = nullptr;
  platform::GameObject* largeExplosion = nullptr;
  // The flash child "onHitAnimation"; found on the first hit.
  platform::GameObject* onHit = nullptr;
  // True while no hit flash is playing.
  bool waiting = true;
  bool ranLostFunction = false;

  void awake() override;
  void start() override;
  void update() override;
  void onCollisionEnter(const platform::Collision& other) override;

  platform::Routine destroyAfter(float seconds);
  platform::Routine deactivateAfter(float seconds);

  // Descent speed in world units per second of game time.
  float moveSpeed() const { return moveSpeed_; }
  bool destroyed() const { return destroyed_; }

 private:
  void findParts();
  void hitByBall();
  void explode(platform::GameObject* effect);
  void hideLabel();

  platform::GameObject* child_ = nullptr;  // "ShapeText"
  platform::Animator* anim_ = nullptr;
  platform::Animator* onHitAnim_ = nullptr;
  // The ball picture of a circle that holds a ball; it dies first.
  platform::Handle<platform::GameObject> circle_;
  platform::PolygonCollider2D* collider_ = nullptr;
  platform::CircleCollider2D* circleCollider_ = nullptr;
  platform::SpriteRenderer* renderer_ = nullptr;
  float moveSpeed_ = 0.2f;
  // Set by the hit that takes the last hit point: later ball contacts (a
  // second ball in the same step) are ignored, so no reward is paid twice.
  bool destroyed_ = false;
};

}  // namespace game
