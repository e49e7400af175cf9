#pragma once

#include <string>

#include "daily/DailyChallenge.hpp"

namespace game {

// How a daily challenge's day reads on screen.
class DayLabel {
 public:
  // "25 DEC".
  static std::string of(const DailyChallenge& day);
  // The day before.
  static DailyChallenge before(const DailyChallenge& day);
};

}  // namespace game
