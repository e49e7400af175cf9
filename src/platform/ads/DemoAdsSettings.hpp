#pragma once

#include "platform/ads/AdReward.hpp"

namespace platform {

// How the local demo advertising client behaves. Times are seconds of the
// frame loop's unscaled clock (Time::unscaledTime), so they run on while the
// game is paused and stay repeatable in headless runs.
struct DemoAdsSettings {
  // From load() to a loaded video.
  double loadDelaySeconds = 1.0;
  // Length of the video; watching it to the end earns the reward.
  float videoSeconds = 5.0f;
  AdReward reward{"demo reward", 1.0};
};

}  // namespace platform
