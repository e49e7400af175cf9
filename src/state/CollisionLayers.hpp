#pragma once

namespace game {

// The game's collision layers (0..31), one table for the scenes that set them
// and the components that switch their pairs off.
struct CollisionLayers {
  static constexpr int kShapeLayer = 0;
  // Balls ignore each other on this layer.
  static constexpr int kBallLayer = 8;
  // The danger line touches shapes only, never balls.
  static constexpr int kDangerLayer = 9;
  // The collector takes balls home and lets shapes through.
  static constexpr int kCollectorLayer = 10;
};

}  // namespace game
