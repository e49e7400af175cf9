#pragma once

#include <string>

namespace platform {

// What an advertising client hands over when the player has earned the reward
// of a rewarded video: a kind chosen by the ad unit and an amount.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

}  // namespace platform
