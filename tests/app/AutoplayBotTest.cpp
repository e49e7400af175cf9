#include <gtest/gtest.h>

#include <string>

#include "app/AutoplayBot.hpp"
#include "platform/core/Random.hpp"
#include "support/GameHarness.hpp"

using game::gameState;

namespace {

struct RunResult {
  bool ended = false;
  bool powerUpStartedAndEnded = false;
};

// Plays one seeded run of at most ten minutes; the balls must add up at
// every moment of it, and a run that ends must have stopped time.
RunResult play(unsigned seed) {
  testing_support::GameHarness h;
  platform::Random::seed(seed);
  h.load(1);
  app::AutoplayBot bot(h.engine);
  const auto& pc = gameState().PlayerController;
  for (int f = 0; f < 10 * 60 * 60 && !bot.ended(); ++f) {
    bot.beforeFrame();
    h.engine.frame(1.0f / 60.0f);
    bot.afterFrame();
    if (f % 30 == 0) {
      EXPECT_EQ(pc.numberBalls + pc.leftNumberBalls + pc.rightNumberBalls,
                pc.balls + pc.leftBalls + pc.rightBalls + bot.ballsInFlight())
          << "seed " << seed << " frame " << f;
    }
  }
  EXPECT_TRUE(bot.ended()) << "seed " << seed;
  EXPECT_GT(gameState().DeployShapes.nLine, 10) << "seed " << seed;
  EXPECT_GT(bot.destroyed(), 20) << "seed " << seed;
  EXPECT_GT(pc.numberBalls, 6) << "seed " << seed;
  EXPECT_GT(gameState().GameManager.score, 100) << "seed " << seed;
  EXPECT_GT(gameState().SceneTransition.money, 0) << "seed " << seed;
  EXPECT_EQ(h.engine.time().timeScale(), 0.0f) << "seed " << seed;
  // Every coin was heard; launches, hits and breaks too.
  const std::string sounds = bot.sounds() + " ";
  EXPECT_NE(sounds.find(" coin=" + std::to_string(gameState().SceneTransition.money) + " "),
            std::string::npos)
      << sounds;
  for (const char* cue : {" launch=", " hit=", " break=", " runEnd="})
    EXPECT_NE(sounds.find(cue), std::string::npos) << cue << " in " << sounds;
  RunResult r;
  r.ended = bot.ended();
  r.powerUpStartedAndEnded =
      bot.powerUps().find("power_ups_started=1 power_ups_ended=1") != std::string::npos;
  return r;
}

}  // namespace

// Seeded bot runs play real games: lines come, shapes die, balls and coins
// are won, the balls add up at every moment, and each run ends at the danger
// line. A bot at first-run levels reaches a power-up only in some runs, so
// seeds are tried until one shows a power-up starting and ending.
TEST(AutoplayBot, SeededRunsPlayUntilTheDangerLineAndReachAPowerUp) {
  bool powerUpSeen = false;
  for (unsigned seed = 1; seed <= 30 && !powerUpSeen && !HasFailure(); ++seed)
    powerUpSeen = play(seed).powerUpStartedAndEnded;
  EXPECT_TRUE(powerUpSeen) << "no run of seeds 1..30 started and ended a power-up";
}
