#include <gtest/gtest.h>

#include <cmath>

#include "app/AutoplayBot.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/BallSolver.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "scenes/FieldLayout.hpp"
#include "shooting/BallMovement.hpp"
#include "support/GameHarness.hpp"
#include "support/SolidClearance.hpp"

using game::BallMovement;
using game::gameState;
using scenes::FieldLayout;
using testing_support::GameHarness;
using testing_support::SolidClearance;

namespace {

// Deeper than this into a wall or a shape counts as inside.
constexpr float kTolerance = 0.01f;

struct RunCheck {
  long ballFrames = 0;
  int faults = 0;
};

// A seeded bot run with a strong profile (fast fire, a hundred balls, both
// side shooters): many balls among big shapes spawned at the ceiling, where
// they are boxed in most often. Every ball is looked at every frame.
RunCheck play(unsigned seed, int frames) {
  GameHarness h;
  game::Player strong;
  strong.fireRate = 18;
  strong.power = 30;
  strong.numberBalls = 100;
  strong.leftFireBall = 30;
  strong.rightFireBall = 30;
  game::SaveSystem::SavePlayer(strong);
  platform::Random::seed(seed);
  h.load(1);
  app::AutoplayBot bot(h.engine);
  const b2World& world = h.engine.physics().world();
  RunCheck r;
  for (int f = 0; f < frames && !bot.ended(); ++f) {
    bot.beforeFrame();
    h.engine.frame(1.0f / 60.0f);
    bot.afterFrame();
    for (BallMovement* b : h.all<BallMovement>()) {
      const platform::Vec3 p = b->gameObject().position();
      const float radius = FieldLayout::kBallRadius;
      const bool inField = std::fabs(p.x) <= FieldLayout::kWallX - radius + kTolerance &&
                           p.y <= FieldLayout::kCeilingY - radius + kTolerance &&
                           p.y >= FieldLayout::kCollectorY - 2.0f * radius;
      const bool inside = SolidClearance::of(world, {p.x, p.y}, radius) < -kTolerance;
      ++r.ballFrames;
      if ((!inField || inside) && r.faults++ < 5)
        ADD_FAILURE() << "seed " << seed << " frame " << f << ": ball at " << p.x << ", " << p.y
                      << (inField ? " inside a solid" : " out of the field");
    }
  }
  const auto& pc = gameState().PlayerController;
  EXPECT_EQ(pc.numberBalls + pc.leftNumberBalls + pc.rightNumberBalls,
            pc.balls + pc.leftBalls + pc.rightBalls + bot.ballsInFlight())
      << "seed " << seed << ": the balls no longer add up";
  return r;
}

}  // namespace

// No ball ever leaves the field or stays in a wall or a shape, whatever the
// shapes placed onto balls, the released balls and the pushes out; and the
// balls still add up, a ball sent home counted once.
TEST(StrongRunBalls, EveryBallStaysInTheFieldEveryFrame) {
  long ballFrames = 0;
  for (unsigned seed : {2u, 4u, 5u}) {
    const RunCheck r = play(seed, 3 * 60 * 60);
    EXPECT_EQ(r.faults, 0) << "seed " << seed;
    ballFrames += r.ballFrames;
  }
  EXPECT_GT(ballFrames, 1'500'000);  // the runs were busy
}
