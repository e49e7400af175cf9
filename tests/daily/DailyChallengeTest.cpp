#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"

namespace {

using game::DailyChallenge;

// Board ids: exactly "daily-YYYY-MM-DD" of a real date in 1970..9999, and
// the id a board answers is the one it was parsed from.
TEST(DailyChallenge, ParsesExactlyTheBoardIdsOfRealDates) {
  struct Case {
    const char* board;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"daily-2026-12-25", true},   {"daily-2024-02-29", true},   {"daily-2000-02-29", true},
      {"daily-1970-01-01", true},   {"daily-9999-12-31", true},   {"daily-2100-02-29", false},
      {"daily-2026-02-30", false},  {"daily-2026-04-31", false},  {"daily-2026-13-01", false},
      {"daily-2026-00-10", false},  {"daily-2026-01-00", false},  {"daily-1969-12-31", false},
      {"daily-2026-1-05", false},   {"daily-2026-01-5", false},   {"daily-02026-01-05", false},
      {"daily-2026-01-05 ", false}, {" daily-2026-01-05", false}, {"Daily-2026-01-05", false},
      {"daily-+026-01-05", false},  {"daily-2026/01/05", false},  {"daily-", false},
      {"2026-01-05", false},        {"daily-2026-01-05x", false}, {"", false},
  };
  for (const Case& c : cases) {
    const auto day = DailyChallenge::fromBoard(c.board);
    EXPECT_EQ(day.has_value(), c.ok) << c.board;
    if (day) {
      EXPECT_EQ(day->board(), c.board);
    }
  }
}

// The seed is a contract between the game and every server: pinned for two
// days, and different from one day to the next.
TEST(DailyChallenge, SeedFollowsTheStatedFormula) {
  EXPECT_EQ(DailyChallenge::fromDate(2026, 12, 25)->seed(), 0x50c4f601d09a8746ull);
  EXPECT_EQ(DailyChallenge::fromDate(2024, 2, 29)->seed(), 0x293cc02aea25e48aull);
  EXPECT_NE(DailyChallenge::fromDate(2026, 12, 26)->seed(),
            DailyChallenge::fromDate(2026, 12, 25)->seed());
}

// The window is the UTC day plus one hour, in Unix seconds; a time maps to
// the UTC day that holds it, across month, year and leap-day edges.
TEST(DailyChallenge, TakesRunsDuringItsUtcDayAndOneHourAfter) {
  struct Case {
    int y, m, d;
    std::int64_t midnight;  // from calendar.timegm
  };
  const std::vector<Case> cases = {{1970, 1, 1, 0},
                                   {2000, 3, 1, 951868800},
                                   {2024, 2, 29, 1709164800},
                                   {2026, 12, 25, 1798156800},
                                   {9999, 12, 31, 253402214400}};
  for (const Case& c : cases) {
    const DailyChallenge day = *DailyChallenge::fromDate(c.y, c.m, c.d);
    EXPECT_EQ(day.opens(), c.midnight) << day.board();
    EXPECT_EQ(day.closes(), c.midnight + 86400 + 3600) << day.board();
    EXPECT_FALSE(day.takesRunsAt(c.midnight - 1));
    EXPECT_TRUE(day.takesRunsAt(c.midnight));
    EXPECT_TRUE(day.takesRunsAt(c.midnight + 90000 - 1));
    EXPECT_FALSE(day.takesRunsAt(c.midnight + 90000));
    EXPECT_EQ(DailyChallenge::atUnixTime(c.midnight), day);
    EXPECT_EQ(DailyChallenge::atUnixTime(c.midnight + 86399), day);
    if (c.y > 1970) {
      EXPECT_NE(DailyChallenge::atUnixTime(c.midnight - 1), day);
    }
  }
  EXPECT_EQ(DailyChallenge::atUnixTime(1709164800 - 1).date(), "2024-02-28");
  EXPECT_EQ(DailyChallenge::atUnixTime(1709164800 + 86400).date(), "2024-03-01");
  EXPECT_EQ(DailyChallenge::atUnixTime(-5).date(), "1970-01-01");
}

}  // namespace
