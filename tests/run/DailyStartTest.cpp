#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/PlayerRanges.hpp"
#include "run/DailyStart.hpp"

namespace {

using game::DailyStart;

// The start profile is the stated loadout at the shop's prices for those
// levels, inside the ranges a save may hold; any change of a game-play member
// is named, while the look may be any known skin.
TEST(DailyStart, StartProfileIsTheLoadoutAndOnlyItsLookMayDiffer) {
  const game::PlayerData start = DailyStart::startProfile();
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

  game::PlayerData own = DailyStart::startProfile({"whiteDiamond", std::nullopt, true});
  EXPECT_EQ(DailyStart::differsFromStart(own), std::nullopt);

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
    const auto why = DailyStart::differsFromStart(p);
    ASSERT_TRUE(why) << c.name;
    EXPECT_EQ(why->rfind(std::string(c.name) + "=", 0), 0u) << *why;
  }
  game::PlayerData unknownSkin = own;
  unknownSkin.ballTheme = "goldBall";
  EXPECT_TRUE(DailyStart::differsFromStart(unknownSkin));
}

// The start record is the initial record with the player's look; any other
// value field that differs is named by its printed line.
TEST(DailyStart, StartRecordIsTheInitialRecordWithThePlayersLook) {
  const game::DailyCosmetics look{"redBall", "wood", true};
  game::GameState g = DailyStart::startRecord(look);
  EXPECT_EQ(g.SceneTransition.currBall, "redBall");
  EXPECT_EQ(g.SceneTransition.currTheme, "wood");
  EXPECT_TRUE(g.SceneTransition.muted);
  EXPECT_EQ(DailyStart::differsFromStart(g), std::nullopt);
  EXPECT_EQ(DailyStart::cosmeticsOf(g), look);

  g.SceneTransition.highScore = 5000;
  EXPECT_EQ(DailyStart::differsFromStart(g), "SceneTransition.highScore=5000 (the board's 0)");
  g = DailyStart::startRecord(look);
  g.UpgradeMenu.fireSpeedValues[17] = 0.001f;
  EXPECT_TRUE(DailyStart::differsFromStart(g));
  g = DailyStart::startRecord(look);
  g.BallMovement.multiplier = 1.5000001f;  // prints as 1.5: still refused
  EXPECT_TRUE(DailyStart::differsFromStart(g));
  g = DailyStart::startRecord(look);
  g.SceneTransition.currTheme = "plaid";
  EXPECT_TRUE(DailyStart::differsFromStart(g));
}

}  // namespace
