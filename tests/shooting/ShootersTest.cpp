#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/physics/Rigidbody2D.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "shooting/AimPoint.hpp"
#include "shooting/BallMovement.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "state/SkinKeys.hpp"
#include "support/GameHarness.hpp"

using game::BallMovement;
using game::gameState;
using testing_support::GameHarness;

namespace {

std::vector<BallMovement*> ballsOfType(GameHarness& h, int type) {
  std::vector<BallMovement*> out;
  for (BallMovement* b : h.all<BallMovement>())
    if (b->type == type) out.push_back(b);
  return out;
}

}  // namespace

TEST(Shooters, SideShootersFireFromTheirOwnStocksTurnedOutward) {
  GameHarness h;
  // The game scene's profile brings the levels in from the save file.
  game::Player saved;
  saved.leftFireBall = 3;
  saved.rightFireBall = 0;
  game::SaveSystem::SavePlayer(saved);
  h.load(1);
  // Pointer straight above the left muzzle.
  h.engine.input().mouseMove({270.0f - 1.3f * 96.0f, 900.0f});
  h.frames(1);
  auto left = ballsOfType(h, 2);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(gameState().PlayerController.leftBalls, 2);
  EXPECT_LT(left[0]->gameObject().getComponent<platform::Rigidbody2D>()->velocity().x, 0.0f);
  EXPECT_TRUE(ballsOfType(h, 1).empty());   // level 0 never fires
  EXPECT_EQ(ballsOfType(h, 0).size(), 1u);  // the main shooter's first shot, same frame
  h.frames(60);
  EXPECT_EQ(gameState().PlayerController.leftBalls, 0);
  EXPECT_EQ(gameState().PlayerController.rightBalls, 0);
  EXPECT_EQ(gameState().PlayerController.balls + static_cast<int>(ballsOfType(h, 0).size()), 6);
}

TEST(Shooters, PowerBallEndsAfterElevenSecondsOfGameTimeOnly) {
  GameHarness h;
  h.load(1);
  h.frames(1);
  auto& g = gameState();
  g.Target.isPower = true;
  g.PlayerController.firePower = 2;
  g.Target.bullet = g.TargetLeft.bullet = g.TargetRight.bullet = g.Target.powerBall;
  h.frames(5 * 60);
  g.Shape.moveDownEndGame = false;  // keep the shapes off the danger line
  h.engine.time().setTimeScale(0.0f);
  h.frames(20 * 60);  // no game time passes
  EXPECT_TRUE(g.Target.isPower);
  h.engine.time().setTimeScale(1.0f);
  h.frames(7 * 60);
  EXPECT_FALSE(g.Target.isPower);
  EXPECT_EQ(g.PlayerController.firePower, 1);
  EXPECT_EQ(g.Target.bullet, g.Target.bulletPlaceHolder);
  EXPECT_EQ(g.TargetLeft.bullet, g.Target.bulletPlaceHolder);
}

// The skin comes from the save file, which the player can edit: a key that
// names no skin falls back to the first ball and its power ball.
TEST(Shooters, UnknownSkinOnTheFirstRunFallsBackToTheFirstBall) {
  GameHarness h;
  game::Player saved;
  saved.ballTheme = "goldBall";
  game::SaveSystem::SavePlayer(saved);
  h.load(1);
  ASSERT_EQ(gameState().SceneTransition.currBall, "goldBall");
  ASSERT_NE(gameState().Target.bullet, nullptr);
  ASSERT_NE(gameState().Target.powerBall, nullptr);
  EXPECT_EQ(gameState().Target.bullet->name(), "greyBall");
  EXPECT_EQ(gameState().Target.powerBall->name(), "power_greyBall");
}

// Every skin brings its own ball and its own power ball, for all three shooters.
TEST(Shooters, EverySkinFiresItsOwnBallAndPowerBall) {
  for (const char* key : game::SkinKeys::kBallKeys) {
    SCOPED_TRACE(key);
    GameHarness h;
    game::Player saved;
    saved.ballTheme = key;
    game::SaveSystem::SavePlayer(saved);
    h.load(1);
    h.frames(1);
    const game::GameState& g = gameState();
    ASSERT_NE(g.Target.bullet, nullptr);
    ASSERT_NE(g.Target.powerBall, nullptr);
    EXPECT_EQ(g.Target.bullet->name(), key);
    EXPECT_EQ(g.Target.powerBall->name(), std::string("power_") + key);
    EXPECT_EQ(g.TargetLeft.bullet, g.Target.bullet);
    EXPECT_EQ(g.TargetRight.bullet, g.Target.bullet);
  }
}

// A shot leaves from its muzzle, just in front of it, facing the aim.
TEST(Shooters, EachShotStartsAtItsMuzzleFacingTheAim) {
  GameHarness h;
  game::Player saved;
  saved.leftFireBall = saved.rightFireBall = 1;
  game::SaveSystem::SavePlayer(saved);
  h.load(1);
  h.engine.input().mouseMove({270.0f + 96.0f, 300.0f});  // up and to the right
  h.frames(1);
  struct Case {
    int type;
    const char* muzzle;
  } cases[] = {{0, "player"}, {1, "playerRight"}, {2, "playerLeft"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const platform::GameObject* muzzle = h.engine.find(c.muzzle);
    ASSERT_NE(muzzle, nullptr);
    auto shots = ballsOfType(h, c.type);
    ASSERT_EQ(shots.size(), 1u);
    const platform::Vec3 at = shots[0]->gameObject().position();
    const platform::Vec3 m = muzzle->position();
    EXPECT_EQ(at.x, m.x);
    EXPECT_EQ(at.y, m.y);
    EXPECT_FLOAT_EQ(at.z, m.z + 0.02f);
    const platform::Vec2 v =
        shots[0]->gameObject().getComponent<platform::Rigidbody2D>()->velocity();
    if (c.type == 0) {  // the main shooter's shot faces its course
      EXPECT_NEAR(shots[0]->gameObject().rotation(),
                  std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>, 1e-3f);
    }
  }
}

// Until the player first points in a run, every shooter aims straight up,
// wherever the last page left the pointer (low left here, as the phone's
// default pointer maps); the first move turns them all to the pointer.
TEST(Shooters, TheAimPointsStraightUpUntilThePlayerFirstPoints) {
  GameHarness h;
  game::Player saved;
  saved.leftFireBall = saved.rightFireBall = 1;
  game::SaveSystem::SavePlayer(saved);
  h.engine.input().mouseMove({40.0f, 150.0f});
  h.frames(1);
  h.load(1);
  h.frames(1);
  const auto velocity = [](BallMovement* b) {
    return b->gameObject().getComponent<platform::Rigidbody2D>()->velocity();
  };
  auto main = ballsOfType(h, 0), right = ballsOfType(h, 1), left = ballsOfType(h, 2);
  ASSERT_EQ(main.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(velocity(main[0]).x, 0.0f, 1e-6f);
  EXPECT_GT(velocity(main[0]).y, 0.0f);
  EXPECT_NEAR(main[0]->gameObject().rotation(), 90.0f, 1e-3f);
  // The side shooters lean out from straight up by the same angle.
  EXPECT_NEAR(velocity(right[0]).x, -velocity(left[0]).x, 1e-5f);
  EXPECT_GT(velocity(right[0]).x, 0.0f);

  h.engine.input().mouseMove({420.0f, 600.0f});  // up and to the right
  h.frames(40);
  main = ballsOfType(h, 0);
  ASSERT_GE(main.size(), 2u);
  EXPECT_GT(velocity(main.back()).x, 0.1f);
}

// Opening the game scene directly (as --scene 1 does) loads the profile
// before the main shooter picks its ball: all three shooters fire the saved
// skin, and so does a circle's released ball.
TEST(Shooters, TheGameSceneOpenedFirstFiresTheSavedSkin) {
  GameHarness h;
  game::Player saved;
  saved.ballTheme = "cyanDiamond";
  game::SaveSystem::SavePlayer(saved);
  ASSERT_EQ(gameState().SceneTransition.currBall, "greyBall") << "nothing loaded yet";
  h.load(1);
  const game::GameState& g = gameState();
  ASSERT_NE(g.Target.bullet, nullptr);
  EXPECT_EQ(g.Target.bullet->name(), "cyanDiamond");
  EXPECT_EQ(g.Target.bulletPlaceHolder, g.Target.bullet);
  EXPECT_EQ(g.TargetLeft.bullet, g.Target.bullet);
  EXPECT_EQ(g.TargetRight.bullet, g.Target.bullet);
}

// Every shooter fires at the interval of the fire-speed level: at level 10
// (0.11 s) about nine shots a second each, not the level-1 five.
TEST(Shooters, AllThreeFireAtTheIntervalOfTheFireSpeedLevel) {
  GameHarness h;
  game::Player saved;
  saved.fireRate = 10;
  saved.numberBalls = 40;
  saved.leftFireBall = saved.rightFireBall = 40;
  game::SaveSystem::SavePlayer(saved);
  h.load(1);
  h.engine.input().mouseMove({270.0f, 900.0f});
  h.frames(100, 0.01f);  // one second
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    const auto fired = ballsOfType(h, type).size();
    EXPECT_GE(fired, 9u);
    EXPECT_LE(fired, 10u);
  }
}

// The saved sound switch takes effect when a run starts: muted, the whole
// audio is paused; unmuted, it plays.
TEST(Shooters, TheRunStartsWithTheSavedSoundSwitch) {
  for (bool muted : {true, false}) {
    SCOPED_TRACE(muted);
    GameHarness h;
    game::Player saved;
    saved.muted = muted;
    game::SaveSystem::SavePlayer(saved);
    h.load(0);  // the start menu takes the saved switch
    h.engine.audio().setPaused(!muted);
    h.load(1);
    EXPECT_EQ(h.engine.audio().paused(), muted);
  }
}

// The right side shooter mirrors the left: its own stock, its own ball type,
// turned 2.25 degrees clockwise, so with the pointer straight above it its
// balls lean right.
TEST(Shooters, TheRightSideShooterLeansRight) {
  GameHarness h;
  game::Player saved;
  saved.rightFireBall = 2;
  game::SaveSystem::SavePlayer(saved);
  h.load(1);
  h.engine.input().mouseMove({270.0f + 1.3f * 96.0f, 900.0f});
  h.frames(1);
  auto right = ballsOfType(h, 1);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(gameState().PlayerController.rightBalls, 1);
  const platform::Vec2 v = right[0]->gameObject().getComponent<platform::Rigidbody2D>()->velocity();
  EXPECT_GT(v.x, 0.0f);
  EXPECT_TRUE(ballsOfType(h, 2).empty());
}

// The upgrade levels become the run's stats when the game scene starts,
// also when it is the first scene opened: a saved fire power of 5 hits for 5.
TEST(Shooters, TheSavedLevelsBecomeTheRunsStats) {
  GameHarness h;
  game::Player saved;
  saved.power = 5;
  saved.numberBalls = 9;
  saved.leftFireBall = 2;
  saved.rightFireBall = 4;
  game::SaveSystem::SavePlayer(saved);
  h.load(1);
  const auto& pc = gameState().PlayerController;
  EXPECT_EQ(pc.firePower, 5);
  EXPECT_EQ(pc.firePowerAlgorithm, 5);
  EXPECT_EQ(pc.numberBalls, 9);
  EXPECT_EQ(pc.leftNumberBalls, 2);
  EXPECT_EQ(pc.rightNumberBalls, 4);
}

// Each side shooter turns its shot off the aim by exactly 2.25 degrees
// outward: the left one counter-clockwise, the right one clockwise, wherever
// the player aims.
TEST(Shooters, SideShotsTurnOutwardByExactlyTheirAngle) {
  struct Side {
    int ballType;
    float turn;  // degrees, counter-clockwise positive
  };
  const Side sides[] = {{BallMovement::kLeftBall, 2.25f}, {BallMovement::kRightBall, -2.25f}};
  const platform::Vec2 pointers[] = {{270.0f, 300.0f}, {60.0f, 500.0f}, {480.0f, 420.0f}};
  for (const Side& side : sides) {
    for (const platform::Vec2 pointer : pointers) {
      SCOPED_TRACE(testing::Message() << "ball type " << side.ballType << ", pointer " << pointer.x
                                      << "," << pointer.y);
      GameHarness h;
      game::Player saved;
      saved.leftFireBall = side.ballType == BallMovement::kLeftBall ? 1 : 0;
      saved.rightFireBall = side.ballType == BallMovement::kRightBall ? 1 : 0;
      game::SaveSystem::SavePlayer(saved);
      h.load(1);
      h.engine.input().mouseMove(pointer);
      h.frames(1);
      const auto shots = ballsOfType(h, side.ballType);
      ASSERT_EQ(shots.size(), 1u);
      // The aim as the shooter sees it, from its own muzzle.
      platform::Vec2 aim;
      bool found = false;
      std::vector<game::SideShooter*> shooters;
      if (side.ballType == BallMovement::kLeftBall)
        for (game::TargetLeft* t : h.all<game::TargetLeft>()) shooters.push_back(t);
      else
        for (game::TargetRight* t : h.all<game::TargetRight>()) shooters.push_back(t);
      for (game::SideShooter* shooter : shooters)
        if (shooter->player)
          found = game::AimPoint::offsetFromMuzzle(*shooter, *shooter->player, aim);
      ASSERT_TRUE(found);
      const platform::Vec2 v =
          shots[0]->gameObject().getComponent<platform::Rigidbody2D>()->velocity();
      double turned = (std::atan2(v.y, v.x) - std::atan2(aim.y, aim.x)) * 180.0 / std::numbers::pi;
      if (turned > 180.0) turned -= 360.0;
      if (turned < -180.0) turned += 360.0;
      EXPECT_NEAR(turned, side.turn, 0.01);
    }
  }
}
