#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "profile/PlayerRanges.hpp"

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

// The start profile is the stated loadout at the shop's prices for those
// levels, inside the ranges a save may hold; any change of a game-play member
// is named, while the look may be any known skin.
TEST(DailyChallenge, StartProfileIsTheLoadoutAndOnlyItsLookMayDiffer) {
  const game::PlayerData start = DailyChallenge::startProfile();
  EXPECT_EQ(start.fireRate, 4);
  EXPECT_EQ(start.power, 3);
  EXPECT_EQ(start.numberBalls, 10);
  EXPECT_EQ(start.leftFireBall, 1);
  EXPECT_EQ(start.rightFireBall, 1);
  EXPECT_EQ(start.fireRateCost, 50);
  EXPECT_EQ(start.powerCost, 25);
  EXPECT_EQ(start.numberBallsCost, 50);
  EXPECT_EQ(start.leftFireBallCost, 25);
  EXPECT_EQ(start.rightFireBallCost, 25);
  EXPECT_EQ(start.money, 0);
  EXPECT_EQ(start.highscore, 0);
  game::PlayerData clamped = start;
  EXPECT_EQ(game::PlayerRanges::clamp(clamped), "");

  game::PlayerData own = DailyChallenge::startProfile({"whiteDiamond", std::nullopt, true});
  EXPECT_EQ(DailyChallenge::differsFromStart(own), std::nullopt);

  struct Change {
    std::int32_t game::PlayerData::*member;
    const char* name;
  };
  const std::vector<Change> changes = {
      {&game::PlayerData::fireRate, "fireRate"},
      {&game::PlayerData::power, "power"},
      {&game::PlayerData::numberBalls, "numberBalls"},
      {&game::PlayerData::powerCost, "powerCost"},
      {&game::PlayerData::fireRateCost, "fireRateCost"},
      {&game::PlayerData::numberBallsCost, "numberBallsCost"},
      {&game::PlayerData::leftFireBall, "leftFireBall"},
      {&game::PlayerData::rightFireBall, "rightFireBall"},
      {&game::PlayerData::leftFireBallCost, "leftFireBallCost"},
      {&game::PlayerData::rightFireBallCost, "rightFireBallCost"},
      {&game::PlayerData::money, "money"},
      {&game::PlayerData::highscore, "highscore"},
  };
  for (const Change& c : changes) {
    game::PlayerData p = own;
    p.*c.member += 1;
    const auto why = DailyChallenge::differsFromStart(p);
    ASSERT_TRUE(why) << c.name;
    EXPECT_EQ(why->rfind(std::string(c.name) + "=", 0), 0u) << *why;
  }
  game::PlayerData unknownSkin = own;
  unknownSkin.ballTheme = "goldBall";
  EXPECT_TRUE(DailyChallenge::differsFromStart(unknownSkin));
}

// The start record is the initial record with the player's look; any other
// value field that differs is named by its printed line.
TEST(DailyChallenge, StartRecordIsTheInitialRecordWithThePlayersLook) {
  const game::DailyCosmetics look{"redBall", "wood", true};
  game::GameState g = DailyChallenge::startRecord(look);
  EXPECT_EQ(g.SceneTransition.currBall, "redBall");
  EXPECT_EQ(g.SceneTransition.currTheme, "wood");
  EXPECT_TRUE(g.SceneTransition.muted);
  EXPECT_EQ(DailyChallenge::differsFromStart(g), std::nullopt);
  EXPECT_EQ(DailyChallenge::cosmeticsOf(g), look);

  g.SceneTransition.highScore = 5000;
  EXPECT_EQ(DailyChallenge::differsFromStart(g), "SceneTransition.highScore=5000 (the board's 0)");
  g = DailyChallenge::startRecord(look);
  g.UpgradeMenu.fireSpeedValues[17] = 0.001f;
  EXPECT_TRUE(DailyChallenge::differsFromStart(g));
  g = DailyChallenge::startRecord(look);
  g.BallMovement.multiplier = 1.5000001f;  // prints as 1.5: still refused
  EXPECT_TRUE(DailyChallenge::differsFromStart(g));
  g = DailyChallenge::startRecord(look);
  g.SceneTransition.currTheme = "plaid";
  EXPECT_TRUE(DailyChallenge::differsFromStart(g));
}

}  // namespace
