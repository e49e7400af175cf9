/*
 * Turns held keys or a stick into an angle around the muzzle and moves the engine's pointer to the
 * point at that angle, which the shooters then read through AimPoint. A new turn first takes over
 * the current aim, so it continues from where a mouse left it.
 */
#include "shooting/KeyAim.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "shooting/AimPoint.hpp"
#include "shooting/Target.hpp"

namespace game {

void KeyAim::update() {
  const auto* target = gameObject().getComponent<Target>();
  const auto* camera = gameObject().getComponent<platform::Camera>();
  if (!muzzle || !camera || !target || !target->enabled()) {
    turning_ = false;
    return;
  }
  platform::Input& input = engine().input();
  const platform::Keys& keys = input.keys();
  // Left turns counter-clockwise (the angle grows), like the stick pushed left.
  const int held =
      (keys.held(platform::Keys::kLeft) ? 1 : 0) - (keys.held(platform::Keys::kRight) ? 1 : 0);
  const float axis = keys.aimAxis();
  if (held == 0 && axis == 0.0f) {
    turning_ = false;
    rate_ = kStartRate;
    return;
  }
  const float dt = engine().time().deltaTime();
  if (!turning_) {
    // Start from where the shooter aims now.
    platform::Vec2 d;
    if (AimPoint::offsetFromMuzzle(*target, *muzzle, d))
      angle_ = std::atan2(d.y, d.x) * (180.0f / std::numbers::pi_v<float>);
    turning_ = true;
  }
  float rate = 0.0f;
  if (held != 0) {
    rate = static_cast<float>(held) * rate_;
    // The rate grows after it is used; from 45 to 150 takes (150 - 45) / 210 = 0.5 seconds of
    // holding.
    rate_ = std::min(rate_ + kAcceleration * dt, kMaxRate);
  } else {
    rate = -axis * kMaxRate;
  }
  // Between 8 and 172 degrees the sine stays positive, so the point is above the muzzle, by at
  // least about 0.83 units.
  angle_ = std::clamp(angle_ + rate * dt, kMinAngle, kMaxAngle);
  const float a = angle_ * (std::numbers::pi_v<float> / 180.0f);
  const platform::Vec3 m = muzzle->position();
  const platform::Vec3 point{m.x + std::cos(a) * kReach, m.y + std::sin(a) * kReach, 0.0f};
  input.mouseMove(camera->worldToScreen(point));
}

}  // namespace game
