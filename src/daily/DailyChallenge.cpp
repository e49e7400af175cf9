/*
 * Turns a UTC calendar date into a board id, a seed and a window of Unix seconds, and gets the
 * date back from a board id or a time. The parsers narrow step by step: fromBoard strips the
 * prefix, fromDateText checks the shape, and fromDate decides whether the date exists. atUnixTime
 * goes round that check, since its clamped day count can only give a real date in range.
 */
#include "daily/DailyChallenge.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace game {
namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian), after Howard
// Hinnant's days_from_civil; exact for every year this class takes.
std::int64_t daysFromCivil(int y, int m, int d) {
  // The year is counted from March, which puts the leap day last, after the months the 153-based
  // formula spaces out. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306 and doe 135080, and
  // 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse: the civil date of a day count from 1970-01-01.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// ASCII digits only, at least one; the caller fixes how many.
bool digits(std::string_view text, int& out) {
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return !text.empty();
}

}  // namespace

std::optional<DailyChallenge> DailyChallenge::fromDate(int year, int month, int day) {
  // The month must be checked before daysInMonth is called, because that indexes its table with m
  // - 1.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month))
    return std::nullopt;
  return DailyChallenge(year, month, day);
}

std::optional<DailyChallenge> DailyChallenge::fromDateText(std::string_view text) {
  int y = 0, m = 0, d = 0;
  // The length test comes first, so that the indexing and the substr calls after it stay inside
  // the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text.substr(0, 4), y) ||
      !digits(text.substr(5, 2), m) || !digits(text.substr(8, 2), d))
    return std::nullopt;
  return fromDate(y, m, d);
}

std::optional<DailyChallenge> DailyChallenge::fromBoard(std::string_view board) {
  if (board.substr(0, kBoardPrefix.size()) != kBoardPrefix) return std::nullopt;
  return fromDateText(board.substr(kBoardPrefix.size()));
}

DailyChallenge DailyChallenge::atUnixTime(std::int64_t unixSeconds) {
  constexpr std::int64_t kFirst = 0;  // 1970-01-01
  const std::int64_t last = daysFromCivil(kLastYear, 12, 31);
  // Floor division: a second before 1970 belongs to no board, clamped.
  std::int64_t days = unixSeconds / kSecondsPerDay - (unixSeconds % kSecondsPerDay < 0);
  // Second -1 gives 0 - 1 = day -1, which becomes day 0. The upper bound keeps the year at four
  // digits, which date() and fromDateText rely on.
  days = std::clamp(days, kFirst, last);
  int y = 0, m = 0, d = 0;
  civilFromDays(days, y, m, d);
  return DailyChallenge(y, m, d);
}

DailyChallenge DailyChallenge::today() {
  const auto now = std::chrono::system_clock::now();
  return atUnixTime(
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

std::string DailyChallenge::date() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year_, month_, day_);
  return text;
}

std::string DailyChallenge::board() const { return std::string(kBoardPrefix) + date(); }

std::uint64_t DailyChallenge::seed() const {
  // 2024-03-09 gives 20240309, so each date starts from a different number.
  std::uint64_t z = static_cast<std::uint64_t>(year_ * 10000 + month_ * 100 + day_);
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::int64_t DailyChallenge::opens() const {
  return daysFromCivil(year_, month_, day_) * kSecondsPerDay;
}

// The grace hour overlaps the next day's board: at 00:30 UTC both yesterday's board and today's
// take runs.
std::int64_t DailyChallenge::closes() const { return opens() + kSecondsPerDay + kGraceSeconds; }

}  // namespace game
