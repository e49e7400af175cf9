/*
 * Checks the game-wide record: the values a new one starts with, that reset() brings the shared
 * one back to them, and how a fire speed level becomes a firing interval. The reset test compares
 * whole records as text through StatePrinter, so it covers just the fields the printer writes. It
 * alone touches the record behind gameState(), and it leaves it reset; the other tests build their
 * own objects.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "state/GameState.hpp"
#include "state/StatePrinter.hpp"

namespace game {
namespace {

std::string printed(const GameState& g) {
  std::ostringstream out;
  StatePrinter::print(g, out);
  return out.str();
}

TEST(GameStateTest, StartsWithTheFreshInstallValues) {
  const GameState g;
  EXPECT_EQ(g.SceneTransition.money, 0);
  EXPECT_EQ(g.SceneTransition.currBall, "greyBall");
  EXPECT_EQ(g.SceneTransition.currTheme, "colorful");
  EXPECT_EQ(g.UpgradeMenu.fireSpeedLevel, 1);
  EXPECT_EQ(g.UpgradeMenu.numberBallsLevel, 6);
  EXPECT_EQ(g.UpgradeMenu.numberBallsCost, 10);
  EXPECT_EQ(g.UpgradeMenu.fireSpeedCost, 20);
  EXPECT_EQ(g.UpgradeMenu.firePowerCost, 25);
  EXPECT_EQ(g.UpgradeMenu.leftFireBallCost, 20);
  EXPECT_EQ(g.UpgradeMenu.rightFireBallCost, 20);
  EXPECT_EQ(g.PlayerController.numberBalls, 6);
  EXPECT_EQ(g.PlayerController.rightBalls, 0);
  EXPECT_TRUE(g.DeployShapes.running);
  EXPECT_EQ(g.DeployShapes.exp, 6.0f);
  EXPECT_FALSE(g.GameManager.prevPowerup.has_value());
  EXPECT_TRUE(g.Shape.moveDownEndGame);
  EXPECT_EQ(g.Target.bullet, nullptr);
  EXPECT_EQ(g.Target.audioSource.get(), nullptr);
  EXPECT_FALSE(g.Target.ranLerp);
  EXPECT_EQ(g.BallMovement.multiplier, 1.5f);
}

TEST(GameStateTest, IntervalTableFallsByOneHundredthPerLevel) {
  // Binding the reference to a member of the temporary keeps the whole GameState alive until the
  // test ends.
  const auto& values = GameState{}.UpgradeMenu.fireSpeedValues;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The nearest float to each decimal, not an accumulated 0.20 - 0.01 * i.
    const float expected = static_cast<float>((20 - static_cast<int>(i)) / 100.0);
    EXPECT_EQ(values[i], expected) << "entry " << i;
  }
}

TEST(GameStateTest, ResetRestoresEveryField) {
  GameState& g = gameState();
  // Taken from a new GameState, since the shared record could carry changes from earlier in the
  // process.
  const std::string fresh = printed(GameState{});
  g.SceneTransition.money = 77;
  g.SceneTransition.currBall.reset();
  g.UpgradeMenu.fireSpeedLevel = 12;
  g.UpgradeMenu.fireSpeedValues[3] = 9.0f;
  g.PlayerController.leftBalls = 4;
  g.GameManager.prevPowerup = "freeze";
  g.DeployShapes.exp = 9.5f;
  g.Shape.moveDown = false;
  g.Target.ranFrozen = true;
  g.BallMovement.multiplier = 3.0f;
  // Proves that the text reacts to the changes; without this the comparison after reset() could
  // pass on two texts that never differ.
  ASSERT_NE(printed(g), fresh);

  g.reset();
  EXPECT_EQ(printed(g), fresh);
  EXPECT_EQ(&gameState(), &g);  // still the one record
}

TEST(GameStateTest, FireSpeedLevelIsClampedWhereItIndexes) {
  struct Case {
    std::int32_t level;
    std::int32_t clamped;
  };
  const Case cases[] = {
      {1, 1},   {10, 10},   {18, 18},     {0, 1},        {-5, 1},
      {19, 18}, {1000, 18}, {INT_MIN, 1}, {INT_MAX, 18},
  };
  for (const Case& c : cases) {
    UpgradeMenuFields u;
    u.fireSpeedLevel = c.level;
    EXPECT_EQ(UpgradeMenuFields::clampFireSpeedLevel(c.level), c.clamped) << c.level;
    // Levels count from 1, the table from 0. Level 1000 clamps to 18, so index 17 gives
    // fireInterval() its 0.03 and 17 - 17 = 0 gives the mirrored one its 0.20.
    const auto index = static_cast<std::size_t>(c.clamped - 1);
    EXPECT_EQ(u.fireInterval(), u.fireSpeedValues[index]) << c.level;
    EXPECT_EQ(u.mirroredFireInterval(), u.fireSpeedValues[17 - index]) << c.level;
  }
}

TEST(GameStateTest, EndLevelsGiveTheFastestAndSlowestIntervals) {
  UpgradeMenuFields u;
  u.fireSpeedLevel = 1;
  EXPECT_EQ(u.fireInterval(), 0.20f);
  EXPECT_EQ(u.mirroredFireInterval(), 0.03f);
  u.fireSpeedLevel = 18;
  EXPECT_EQ(u.fireInterval(), 0.03f);
  EXPECT_EQ(u.mirroredFireInterval(), 0.20f);
}

}  // namespace
}  // namespace game
