#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/render/ParticleBurst.hpp"
#include "platform/ui/Image.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "shapes/Shape.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "support/GameHarness.hpp"

using game::gameState;
using testing_support::GameHarness;

namespace {

constexpr int kFps = 50;  // frames of 0.02 s: times fall on whole frames

// The game scene without its spawner (no new shape switches the descent back
// on, and no line reaches the danger line); power-ups are taken by hitting
// the real power-up shapes as a ball does.
struct PlayingRun {
  GameHarness h;
  game::Target* target = nullptr;
  platform::GameObject* ball = nullptr;

  PlayingRun() {
    h.load(1);
    h.frames(1);
    h.engine.destroy(*h.engine.find("DeployShapes"));
    for (game::Shape* s : h.all<game::Shape>()) h.engine.destroy(s->gameObject());
    ball = &h.engine.createObject("testBall");
    ball->setTag("ball");
    h.frames(1);
    target = h.engine.find("Main Camera")->getComponent<game::Target>();
    gameState().PlayerController.firePower = gameState().PlayerController.firePowerAlgorithm = 4;
  }
  void take(const char* key) {
    platform::GameObject& o =
        h.engine.instantiate(*scenes::ShapeTemplates::get(h.engine.templates(), key));
    o.setPosition({20.0f, 2.0f, 0.0f});  // beside the field: only this test hits it
    auto* s = o.getComponent<game::Shape>();
    s->health = 1;
    h.frames(1, 1.0f / kFps);  // it starts, as every shape on the field has
    s->onCollisionEnter(platform::Collision{ball->handle(), nullptr});
  }
  void seconds(float s) { h.frames(static_cast<int>(s * kFps + 0.5f), 1.0f / kFps); }
  // Frames (from now, over `s` seconds) in which the overlay was set to the
  // flash colour, in seconds from now.
  std::vector<float> flashes(const platform::Image* image, platform::Color colour, float s) {
    std::vector<float> at;
    const int n = static_cast<int>(s * kFps + 0.5f);
    for (int i = 0; i < n; ++i) {
      h.frames(1, 1.0f / kFps);
      if (image->color == colour) at.push_back(static_cast<float>(i) / kFps);
    }
    return at;
  }
};

}  // namespace

// The power ball: fire power doubled from the base, the power ball in all
// three shooters, the red overlay pulsing every 1.2 s, all of it over 11 s
// from the first pickup (a second pickup 5 s in does not lengthen it); a
// later power ball gets its own 11 s.
TEST(PowerUpStates, ThePowerBallLastsElevenSecondsAndCanComeAgain) {
  PlayingRun r;
  auto& g = gameState();
  r.take("powerBall");
  EXPECT_TRUE(g.Target.isPower);
  EXPECT_EQ(g.PlayerController.firePower, 8);
  const std::vector<float> pulses = r.flashes(r.target->redImage, r.target->redFade, 4.0f);
  ASSERT_EQ(pulses.size(), 4u) << "the first frame and every 1.2 s";
  EXPECT_NEAR(pulses[1] - pulses[0], 1.2f, 0.03f);
  EXPECT_NEAR(pulses[3] - pulses[2], 1.2f, 0.03f);
  r.seconds(1.0f);  // t = 5
  r.take("powerBall");
  r.seconds(5.9f);  // t = 10.9
  EXPECT_TRUE(g.Target.isPower);
  r.seconds(0.2f);  // t = 11.1
  EXPECT_FALSE(g.Target.isPower);
  EXPECT_EQ(g.PlayerController.firePower, 4);
  EXPECT_EQ(g.Target.bullet, g.Target.bulletPlaceHolder);
  EXPECT_EQ(g.TargetLeft.bullet, g.Target.bulletPlaceHolder);
  EXPECT_EQ(g.TargetRight.bullet, g.Target.bulletPlaceHolder);

  r.seconds(2.0f);
  r.take("powerBall");
  r.seconds(10.9f);
  EXPECT_TRUE(g.Target.isPower);
  EXPECT_EQ(g.TargetRight.bullet, g.Target.powerBall);
  r.seconds(0.2f);
  EXPECT_FALSE(g.Target.isPower) << "the second period ends 11 s after it began";
  EXPECT_EQ(g.PlayerController.firePower, 4);
  EXPECT_EQ(g.TargetLeft.bullet, g.Target.bulletPlaceHolder);
  EXPECT_EQ(g.TargetRight.bullet, g.Target.bulletPlaceHolder);
}

// Speed: balls at 3 times the base for 17 s and the yellow overlay pulsing
// meanwhile; the shooter's speed state ends with it.
TEST(PowerUpStates, SpeedLastsSeventeenSeconds) {
  PlayingRun r;
  auto& g = gameState();
  r.take("speed");
  const std::vector<float> pulses = r.flashes(r.target->yellowImage, r.target->yellowFade, 2.0f);
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_NEAR(pulses[1] - pulses[0], 1.2f, 0.03f);
  EXPECT_EQ(g.BallMovement.multiplier, 3.0f);
  r.seconds(14.9f);  // t = 16.9
  EXPECT_TRUE(g.Target.spedUp);
  EXPECT_EQ(g.BallMovement.multiplier, 3.0f);
  r.seconds(0.2f);
  EXPECT_FALSE(g.Target.spedUp);
  EXPECT_EQ(g.BallMovement.multiplier, 1.5f);
}

// Freeze: descent and spawning stop for 10 s, the blue overlay pulses; a
// freeze taken after the first ended gets its own 10 s.
TEST(PowerUpStates, FreezeLastsTenSecondsEachTime) {
  PlayingRun r;
  auto& g = gameState();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    r.take("freeze");
    EXPECT_FALSE(g.Shape.moveDown);
    EXPECT_FALSE(g.DeployShapes.running);
    const std::vector<float> pulses = r.flashes(r.target->blueImage, r.target->blueFade, 2.0f);
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_NEAR(pulses[1] - pulses[0], 1.2f, 0.03f);
    r.seconds(7.9f);  // t = 9.9
    EXPECT_TRUE(g.Target.frozen);
    EXPECT_FALSE(g.Shape.moveDown);
    r.seconds(0.2f);
    EXPECT_FALSE(g.Target.frozen);
    EXPECT_TRUE(g.Shape.moveDown);
    EXPECT_TRUE(g.DeployShapes.running);
    r.seconds(2.0f);
  }
}

// The danger warning flashes the overlay and the line at most every 0.5 s
// while it is raised, and stops once nothing raises it any more.
TEST(PowerUpStates, TheWarningFlashesEveryHalfSecondWhileRaised) {
  PlayingRun r;
  auto& g = gameState();
  std::vector<float> at;
  for (int i = 0; i < 2 * kFps; ++i) {
    g.Target.warning = true;  // a low shape raises it every frame
    r.h.frames(1, 1.0f / kFps);
    if (r.target->damageImage->color == r.target->flashColour) at.push_back(float(i) / kFps);
  }
  ASSERT_EQ(at.size(), 4u);
  EXPECT_NEAR(at[1] - at[0], 0.5f, 0.03f);
  EXPECT_TRUE(r.flashes(r.target->damageImage, r.target->flashColour, 2.0f).size() <= 1u)
      << "the last request may still flash once, then none";
  EXPECT_FALSE(g.Target.warning);
}

// Each taken power-up bursts with its own explosion, where it stood.
TEST(PowerUpStates, EachPowerUpBurstsWithItsOwnExplosion) {
  for (const char* key : {"powerBall", "freeze", "speed"}) {
    SCOPED_TRACE(key);
    PlayingRun r;
    const std::string want = scenes::ShapeTemplates::get(r.h.engine.templates(), key)
                                 ->getComponent<game::Shape>()
                                 ->explosion->name();
    r.take(key);
    int bursts = 0;
    r.h.engine.forEachObject([&](platform::GameObject& o) {
      if (!o.getComponent<platform::ParticleBurst>() || o.destroyPending()) return;
      ++bursts;
      EXPECT_EQ(o.name(), want);
      EXPECT_EQ(o.position().x, 20.0f);
    });
    EXPECT_EQ(bursts, 1);
  }
}

// Each shooter ends its own power ball: with only one of the three running,
// the fire power and that shooter's ball still come back after 11 s.
TEST(PowerUpStates, EachShooterEndsThePowerBallOnItsOwn) {
  for (int only = 0; only < 3; ++only) {
    SCOPED_TRACE(only);
    PlayingRun r;
    platform::GameObject* cam = r.h.engine.find("Main Camera");
    platform::Component* shooters[] = {cam->getComponent<game::Target>(),
                                       cam->getComponent<game::TargetLeft>(),
                                       cam->getComponent<game::TargetRight>()};
    for (int i = 0; i < 3; ++i) shooters[i]->setEnabled(i == only);
    auto& g = gameState();
    platform::GameObject* const* bullets[] = {&g.Target.bullet, &g.TargetLeft.bullet,
                                              &g.TargetRight.bullet};
    r.take("powerBall");
    EXPECT_EQ(g.PlayerController.firePower, 8);
    r.seconds(11.1f);
    EXPECT_EQ(g.PlayerController.firePower, 4);
    EXPECT_EQ(*bullets[only], g.Target.bulletPlaceHolder);
  }
}

// Between two pulses an overlay fades towards clear at its flash speed: the
// frame after a flash keeps (1 - flashSpeed x dt) of its alpha.
TEST(PowerUpStates, OverlaysFadeAtTheFlashSpeedAfterEachPulse) {
  struct Case {
    const char* key;
    platform::Image* game::Target::*image;
    platform::Color game::Target::*colour;
  } cases[] = {{"powerBall", &game::Target::redImage, &game::Target::redFade},
               {"speed", &game::Target::yellowImage, &game::Target::yellowFade},
               {"freeze", &game::Target::blueImage, &game::Target::blueFade}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PlayingRun r;
    r.take(c.key);
    const platform::Image* image = r.target->*c.image;
    const platform::Color flash = r.target->*c.colour;
    r.h.frames(1, 1.0f / kFps);
    ASSERT_EQ(image->color, flash);
    r.h.frames(1, 1.0f / kFps);
    EXPECT_NEAR(image->color.a, flash.a * (1.0f - r.target->flashSpeed / kFps), 1e-6f);
  }
}
