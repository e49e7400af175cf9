/*
 * Checks how a ball behaves in flight and when it lands. The fixture loads a scene whose builder
 * adds nothing, then creates the one object the balls are made to touch. Each test makes its own
 * balls, runs frames so their components act, and reads back rotation, velocity or the global game
 * state. Collisions are delivered by calling the handler directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/physics/Collision.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "scenes/BallTemplates.hpp"
#include "shooting/BallMovement.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::BallMovement;
using game::gameState;
using testing_support::GameHarness;

namespace {

struct BallFixture : ::testing::Test {
  GameHarness h;
  platform::GameObject* brick = nullptr;
  void SetUp() override {
    h.engine.scenes().registerScene(9, [](platform::Engine&) {});
    h.load(9);
    brick = &h.engine.createObject("collector");
    brick->setTag("brick");
  }
  // Every ball comes from template 0; type and velocity are overwritten before the caller runs a
  // frame, so the first frame already sees them.
  platform::GameObject& ball(int type, platform::Vec2 velocity = {0, 1}) {
    auto& b = h.engine.instantiate(*scenes::BallTemplates::ball(h.engine.templates(), 0));
    b.getComponent<BallMovement>()->type = type;
    b.getComponent<platform::Rigidbody2D>()->setVelocity(velocity);
    return b;
  }
};

}  // namespace

TEST_F(BallFixture, ReachingTheCollectorReturnsTheBallToItsShootersStock) {
  struct Case {
    int type;
    int main, right, left;
    bool removed;
    bool firedFireBallCleared;
  } cases[] = {
      {0, 1, 0, 0, true, false}, {1, 0, 1, 0, true, false},  {2, 0, 0, 1, true, false},
      {3, 0, 0, 0, true, true},  {7, 0, 0, 0, false, false}, {-1, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    auto& pc = gameState().PlayerController;
    // The game state is global, so stocks left by the previous case would add to this one.
    pc.balls = pc.rightBalls = pc.leftBalls = 0;
    // Raised for every case, so that a type which must leave it alone is checked too.
    gameState().Target.firedFireBall = true;
    testing_support::LogCapture log;
    auto& b = ball(c.type);
    h.frames(1);
    platform::Collision hit{brick->handle(), nullptr};
    b.getComponent<BallMovement>()->onCollisionEnter(hit);
    // A second touch in the same frame must not count twice.
    b.getComponent<BallMovement>()->onCollisionEnter(hit);
    EXPECT_EQ(b.destroyPending(), c.removed) << "type " << c.type;
    EXPECT_EQ(pc.balls, c.main) << "type " << c.type;
    EXPECT_EQ(pc.rightBalls, c.right) << "type " << c.type;
    EXPECT_EQ(pc.leftBalls, c.left) << "type " << c.type;
    EXPECT_EQ(!gameState().Target.firedFireBall, c.firedFireBallCleared) << "type " << c.type;
    EXPECT_EQ(log.contains("bricked"), c.type == 3);
    h.frames(1);
  }
}

TEST_F(BallFixture, SpeedFollowsTheMultiplierFromTheNextFrameAndZeroStaysZero) {
  auto& moving = ball(0, {0.3f, 0.4f});
  // A zero vector has no direction: scaling it by dividing by its length would give NaN, which
  // fails the exact comparison below.
  auto& still = ball(0, {0.0f, 0.0f});
  h.frames(1);
  auto* rb = moving.getComponent<platform::Rigidbody2D>();
  // The starting length of 0.5 does not matter: speed is 5 times the multiplier, 7.5 at 1.5 and 15
  // at 3.
  EXPECT_NEAR(rb->velocity().length(), 7.5f, 1e-4f);
  gameState().BallMovement.multiplier = 3.0f;
  h.frames(1);
  EXPECT_NEAR(rb->velocity().length(), 15.0f, 1e-4f);
  EXPECT_EQ(still.getComponent<platform::Rigidbody2D>()->velocity().length(), 0.0f);
}

// A flying ball faces where it flies (the diamond skins show it), whichever
// way that is.
TEST_F(BallFixture, AFlyingBallFacesItsCourse) {
  // One angle per quadrant: a plain atan(y/x) would turn 135 into -45 and -150 into 30.
  for (float degrees : {45.0f, 135.0f, -60.0f, -150.0f}) {
    SCOPED_TRACE(degrees);
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    auto& b = ball(0, {std::cos(a), std::sin(a)});
    b.setPosition({0.0f, 0.0f, 0.0f});
    h.frames(3, 0.01f);
    EXPECT_NEAR(b.rotation(), degrees, 0.5f);
    h.engine.destroy(b);
  }
}
