#pragma once

#include "platform/core/Vec2.hpp"
#include "platform/core/Vec3.hpp"

namespace platform {
class Component;
class GameObject;
}  // namespace platform

namespace game {

// Where the shooters aim for a pointer at a world point: above the band at
// the bottom the point itself; inside the band or below it, one of the fixed
// substitute points, so a shot never goes flat or downward.
class AimPoint {
 public:
  static constexpr float kLowest = -3.4f;
  static constexpr float kBand = -3.2f;
  static constexpr double kSideLimit = 1.6;  // compared in double precision

  static platform::Vec2 clamp(float wx, float wy);
  // From a muzzle to the clamped point under the pointer, seen by the camera
  // on the shooter's own object (straight up, (0, 1), while the main
  // shooter's aim is held); answers false when there is no camera.
  static bool offsetFromMuzzle(const platform::Component& shooter,
                               const platform::GameObject& muzzle, platform::Vec2& offset);
  // v turned counter-clockwise by angle degrees (pi/180 taken as 0.017453292).
  static platform::Vec2 RotateVector(platform::Vec2 v, float angle);
};

}  // namespace game
