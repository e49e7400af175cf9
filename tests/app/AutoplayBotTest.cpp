#include <gtest/gtest.h>

#include "app/AutoplayBot.hpp"
#include "platform/Random.hpp"
#include "support/GameHarness.hpp"

using game::gameState;

// A seeded bot run plays a real game: lines come, shapes die, balls and coins
// are won, a power-up starts and ends, the balls add up at every moment, and
// the run ends at the danger line.
TEST(AutoplayBot, SeededRunPlaysUntilTheDangerLineWithBallsAddingUp) {
  testing_support::GameHarness h;
  platform::Random::seed(5);
  h.load(1);
  app::AutoplayBot bot(h.engine);
  const auto& pc = gameState().PlayerController;
  for (int f = 0; f < 10 * 60 * 60 && !bot.ended(); ++f) {
    bot.beforeFrame();
    h.engine.frame(1.0f / 60.0f);
    bot.afterFrame();
    if (f % 30 == 0) {
      ASSERT_EQ(pc.numberBalls + pc.leftNumberBalls + pc.rightNumberBalls,
                pc.balls + pc.leftBalls + pc.rightBalls + bot.ballsInFlight())
          << "frame " << f;
    }
  }
  EXPECT_TRUE(bot.ended());
  EXPECT_GT(gameState().DeployShapes.nLine, 10);
  EXPECT_GT(bot.destroyed(), 20);
  EXPECT_GT(pc.numberBalls, 6);
  EXPECT_GT(gameState().GameManager.score, 100);
  EXPECT_GT(gameState().SceneTransition.money, 0);
  EXPECT_NE(bot.powerUps().find("power_ups_started=1 power_ups_ended=1"), std::string::npos)
      << bot.powerUps();
  EXPECT_EQ(h.engine.time().timeScale(), 0.0f);
}
