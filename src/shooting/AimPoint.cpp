#include "shooting/AimPoint.hpp"

#include <cmath>

namespace game {

platform::Vec2 AimPoint::clamp(float wx, float wy) {
  if (wy > kBand) return {wx, wy};
  if (wy > kLowest) {
    if (static_cast<double>(wx) < -kSideLimit) return {-1.0f, kLowest};
    if (static_cast<double>(wx) > kSideLimit) return {1.0f, kLowest};
    return {wx, wy};
  }
  if (wx < 0.0f) return {-1.0f, kLowest};
  if (wx > 0.0f) return {1.0f, kLowest};
  return {0.0f, kLowest};
}

platform::Vec2 AimPoint::RotateVector(platform::Vec2 v, float angle) {
  const float a = angle * 0.017453292f;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

}  // namespace game
