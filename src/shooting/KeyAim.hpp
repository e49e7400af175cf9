#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
}

namespace game {

// Aiming without a pointer: the left and right keys turn the aim, slowly at
// first and faster while held; a pad's stick turns it at a rate that follows
// how far it is pushed. It moves the platform's pointer to a point along the
// new aim, so the shooters, their clamp and the aim line follow as they
// follow a mouse. On the object of the main shooter, and only while that
// shooter is on (not while paused or at the end of a run).
class KeyAim : public platform::ComponentBase<KeyAim> {
 public:
  static constexpr float kStartRate = 45.0f;      // degrees per second when a key goes down
  static constexpr float kMaxRate = 150.0f;       // degrees per second
  static constexpr float kAcceleration = 210.0f;  // degrees per second per second, keys held
  static constexpr float kMinAngle = 8.0f;        // degrees from the right, at the muzzle
  static constexpr float kMaxAngle = 172.0f;
  static constexpr float kReach = 6.0f;  // world units from the muzzle to the pointer's point

  platform::GameObject* muzzle = nullptr;  // the main shooter's muzzle; not owned

  void update() override;

  float angle() const { return angle_; }

 private:
  float angle_ = 90.0f;
  float rate_ = kStartRate;
  bool turning_ = false;
};

}  // namespace game
