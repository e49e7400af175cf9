/*
 * Turns a challenge's day into a short label and steps back one day.
 */
#include "online/DayLabel.hpp"

namespace game {

std::string DayLabel::of(const DailyChallenge& day) {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // Month 1 gives 12 % 12 = 0, JAN; month 12 gives 23 % 12 = 11, DEC.
  return std::to_string(day.day()) + " " + kMonths[(day.month() + 11) % 12];
}

DailyChallenge DayLabel::before(const DailyChallenge& day) {
  // One second before opening falls in the previous day.
  return DailyChallenge::atUnixTime(day.opens() - 1);
}

}  // namespace game
