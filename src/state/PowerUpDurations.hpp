#pragma once

namespace game {

// How long each power-up lasts, seconds of game time. The shooters, the run
// manager and the spawner each time a part of the same power-up.
struct PowerUpDurations {
  static constexpr float kPowerBallSeconds = 11.0f;  // fire power doubled
  static constexpr float kSpeedUpSeconds = 17.0f;    // balls twice as fast
  static constexpr float kFreezeSeconds = 10.0f;     // no descent and no new lines
};

}  // namespace game
