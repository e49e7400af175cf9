#pragma once

namespace scenes {

// Geometry of the play field, world units. The camera shows 10 units of
// height (half-height 5) at 9:16.
struct FieldLayout {
  static constexpr float kWallX = 2.8f;
  static constexpr float kCeilingY = 4.7f;
  static constexpr float kDangerY = -2.6f;
  static constexpr float kCollectorY = -4.6f;
  static constexpr float kMuzzleY = -3.9f;
  // The game camera shows y = -5.0 .. 5.8: the field and, above the ceiling,
  // a strip for the head-up display.
  static constexpr float kCameraY = 0.4f;
  static constexpr float kCameraHalfHeight = 5.4f;
  static constexpr float kSideMuzzleX = 1.3f;
  static constexpr float kSmallShape = 0.42f;  // across
  static constexpr float kBigShape = 1.34f;    // across
  static constexpr float kBallRadius = 0.085f;
  static constexpr float kLabelHeight = 0.15f;  // capital height of a hit-point label
  // Collision layers: game::CollisionLayers.
};

}  // namespace scenes
