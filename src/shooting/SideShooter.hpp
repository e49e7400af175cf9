#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {
class GameObject;
}

namespace game {

// What tells the two side shooters apart.
struct SideShooterTraits {
  float turnDegrees;              // added to the aim direction (+ turns left)
  std::int32_t ballType;          // the stock its balls return to
  std::int32_t* stock;            // its balls in hand (game-wide)
  platform::GameObject** bullet;  // its ball template slot (game-wide)
};

// A side shooter beside the main one: aims at the same clamped pointer point
// from its own muzzle, turned slightly outward, fires from its own stock, and
// follows the power ball with its own 11-second period.
class SideShooter : public platform::ComponentKind<SideShooter> {
 public:
  // Scene content (not owned).
  platform::GameObject* ball = nullptr;      // copied into the slot at creation
  platform::GameObject* fireBall = nullptr;  // only for a fire ball, which nothing launches
  platform::GameObject* player = nullptr;    // the visible side shooter; its muzzle
  platform::GameObject* powerBall = nullptr;

  void awake() override;
  void start() override;
  void update() override;

 protected:
  virtual SideShooterTraits traits() const = 0;

 private:
  void fire(platform::Vec2 direction);
  platform::Routine powerBallDeactivate();

  float fireRate_ = 0.2f;
  float nextFireRight_ = 0.0f;
  bool running_ = false;
};

}  // namespace game
