#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Vec3.hpp"

namespace platform {
class Rigidbody2D;
}

namespace game {

// Keeps a ball at its speed (5 x the game-wide multiplier), turns its picture
// along its travel, and hands it back to the stock of the shooter that fired
// it when it reaches the collector (tagged "brick").
class BallMovement : public platform::ComponentBase<BallMovement> {
 public:
  // Whose stock the ball returns to: one of the ball types below. Any other
  // value is never collected.
  std::int32_t type = 0;

  // Ball types (values of type).
  static constexpr std::int32_t kMainBall = 0;
  static constexpr std::int32_t kRightBall = 1;
  static constexpr std::int32_t kLeftBall = 2;
  static constexpr std::int32_t kFireBall = 3;  // returns to no stock

  static constexpr float kBaseSpeed = 5.0f;  // world units per second

  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(const platform::Collision& other) override;

 private:
  platform::Rigidbody2D* rigidBody_ = nullptr;  // own component, looked up every frame
  std::int32_t health_ = 1;                     // kept for parity; unused
  // Position at the last physics step, z = 0.
  platform::Vec3 currDir_{};
};

}  // namespace game
