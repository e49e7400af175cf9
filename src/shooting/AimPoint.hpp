#pragma once

#include "platform/Vec2.hpp"
#include "platform/Vec3.hpp"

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
  // v turned counter-clockwise by angle degrees (pi/180 taken as 0.017453292).
  static platform::Vec2 RotateVector(platform::Vec2 v, float angle);
};

}  // namespace game
