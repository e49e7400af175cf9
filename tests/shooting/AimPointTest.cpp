#include <gtest/gtest.h>

#include <cmath>

#include "shooting/AimPoint.hpp"

using game::AimPoint;

TEST(AimPoint, ClampsPointsInAndBelowTheBottomBand) {
  const float nearest16 = 1.6f;  // just above 1.6 in double precision
  struct Case {
    float wx, wy, ax, ay;
  } cases[] = {
      {-1.7f, -3.3f, -1.0f, -3.4f},       // in the band, beyond the left limit
      {-1.59f, -3.3f, -1.59f, -3.3f},     // in the band, inside the limits
      {1.7f, -3.3f, 1.0f, -3.4f},         // beyond the right limit
      {-nearest16, -3.3f, -1.0f, -3.4f},  // the float nearest -1.6 lies beyond it
      {nearest16, -3.3f, 1.0f, -3.4f},
      {0.0f, -3.2f, 0.0f, -3.2f},      // -3.2 itself is in the band, unclamped here
      {-2.0f, -3.2f, -1.0f, -3.4f},    // and clamped there beyond the limits
      {-5.0f, -3.19f, -5.0f, -3.19f},  // above the band: never clamped
      {0.0f, -3.4f, 0.0f, -3.4f},      // at the lowest height, x exactly 0
      {0.3f, -9.0f, 1.0f, -3.4f},      // below: by the side of x
      {-0.3f, -3.4f, -1.0f, -3.4f},
  };
  for (const Case& c : cases) {
    const auto a = AimPoint::clamp(c.wx, c.wy);
    EXPECT_EQ(a.x, c.ax) << c.wx << "," << c.wy;
    EXPECT_EQ(a.y, c.ay) << c.wx << "," << c.wy;
  }
}

TEST(AimPoint, RotateVectorTurnsCounterClockwise) {
  const auto up = platform::Vec2{0.0f, 1.0f};
  const auto left = AimPoint::RotateVector(up, 2.25f);
  const auto right = AimPoint::RotateVector(up, -2.25f);
  EXPECT_LT(left.x, 0.0f);  // the left shooter leans left
  EXPECT_GT(right.x, 0.0f);
  EXPECT_NEAR(left.x, -std::sin(2.25f * 0.017453292f), 1e-7f);
  EXPECT_NEAR(left.length(), 1.0f, 1e-6f);
}
