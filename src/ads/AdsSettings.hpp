#pragma once

#include <string>

namespace game {

// The identifiers the advertising service knows this game by. The defaults
// are placeholders that no service accepts as a real account: a release
// build gets its own values from its scene or its build configuration, never
// from the code.
struct AdsSettings {
  std::string applicationId = "test-application-id-0000";
  std::string rewardedUnitId = "test-rewarded-unit-id-0000";
};

}  // namespace game
