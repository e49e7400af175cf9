#include <gtest/gtest.h>

#include <cstdint>

#include "platform/audio/AudioSource.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PolygonCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/ParticleBurst.hpp"
#include "platform/render/TextMesh.hpp"
#include "scenes/BallTemplates.hpp"
#include "scenes/ExplosionTemplates.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "shapes/Shape.hpp"
#include "shooting/BallMovement.hpp"
#include "support/GameHarness.hpp"

using game::gameState;
using game::Shape;
using platform::GameObject;
using testing_support::GameHarness;

namespace {

struct ShapeFixture : ::testing::Test {
  GameHarness h;
  GameObject* ballObject = nullptr;
  GameObject* redLine = nullptr;
  void SetUp() override {
    h.engine.scenes().registerScene(9, [](platform::Engine&) {});
    h.load(9);
    ballObject = &h.engine.createObject("ball");
    ballObject->setTag("ball");
    redLine = &h.engine.createObject("line");
    redLine->setTag("redLine");
    gameState().Target.bullet = scenes::BallTemplates::ball(h.engine.templates(), 0);
  }
  Shape& spawn(const char* key, int health, platform::Vec3 at = {0, 4, 0}) {
    GameObject& o = h.engine.instantiate(*scenes::ShapeTemplates::get(h.engine.templates(), key));
    o.setPosition(at);
    Shape& s = *o.getComponent<Shape>();
    s.health = health;
    s.explosion = scenes::ExplosionTemplates::small(h.engine.templates(), 0);
    s.largeExplosion = scenes::ExplosionTemplates::large(h.engine.templates(), 0);
    return s;
  }
  void hit(Shape& s) { s.onCollisionEnter(platform::Collision{ballObject->handle(), nullptr}); }
  std::string label(Shape& s) {
    return s.gameObject().find("ShapeText")->getComponent<platform::TextMesh>()->text;
  }
  int count(const char* name) {
    int n = 0;
    h.engine.forEachObject([&](GameObject& o) { n += o.name() == name && !o.destroyPending(); });
    return n;
  }
};

}  // namespace

TEST_F(ShapeFixture, DescendsAtTwoTenthsPerSecondAndWarnsFromMinusOnePointFive) {
  Shape& s = spawn("Square", 5, {0.23f, 4.0f, 0});
  h.frames(1, 0.01f);  // start
  const float startY = s.gameObject().position().y;
  h.frames(2750, 0.01f);  // 27.5 s
  EXPECT_NEAR(s.gameObject().position().y, startY - 5.5f, 1e-3f);
  EXPECT_EQ(s.gameObject().position().z, 0.0f);
  h.frames(5, 0.01f);
  // Warning every frame while low, also when the descent stops.
  gameState().Shape.moveDown = false;
  for (int i = 0; i < 3; ++i) {
    gameState().Target.warning = false;
    const float y = s.gameObject().position().y;
    h.frames(1);
    EXPECT_TRUE(gameState().Target.warning);
    EXPECT_EQ(s.gameObject().position().y, y);
  }
}

TEST_F(ShapeFixture, EitherFlagStopsTheDescentAndANewShapeSwitchesItBackOn) {
  Shape& s = spawn("Square", 5);
  h.frames(1);
  for (auto flags : {std::pair{false, true}, std::pair{true, false}}) {
    gameState().Shape.moveDown = flags.first;
    gameState().Shape.moveDownEndGame = flags.second;
    const float y = s.gameObject().position().y;
    h.frames(30);
    EXPECT_EQ(s.gameObject().position().y, y);
  }
  // A new shape's start switches both back on: after a freeze, and after a
  // run's end stopped the field.
  for (auto flags : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
    gameState().Shape.moveDown = flags.first;
    gameState().Shape.moveDownEndGame = flags.second;
    spawn("Diamond", 5, {1, 4, 0});
    h.frames(1);  // its start step
    EXPECT_TRUE(gameState().Shape.moveDown);
    EXPECT_TRUE(gameState().Shape.moveDownEndGame);
  }
}

TEST_F(ShapeFixture, HitsTakeFirePowerAddScoreAndFlashOnce) {
  gameState().PlayerController.firePower = 5;
  Shape& s = spawn("Square", 12);
  h.frames(1);
  hit(s);
  EXPECT_EQ(s.health, 7);
  EXPECT_EQ(label(s), "7");
  EXPECT_EQ(gameState().GameManager.score, 5);
  EXPECT_FALSE(s.waiting);
  hit(s);  // inside the flash: no new flash
  EXPECT_EQ(s.health, 2);
  EXPECT_EQ(gameState().GameManager.score, 10);
  h.frames(25);  // > 0.35 s: the flash ends
  EXPECT_TRUE(s.waiting);
  EXPECT_EQ(s.gameObject().find("onHitAnimation")->localScale(), (platform::Vec3{0, 0, 0}));
  hit(s);
  EXPECT_EQ(s.health, -3);
  EXPECT_EQ(gameState().GameManager.score, 12);  // only the 2 it had left
  EXPECT_FALSE(s.gameObject().find("ShapeText")->getComponent<platform::TextMesh>()->enabled());
  EXPECT_FALSE(s.gameObject().getComponent<platform::PolygonCollider2D>()->enabled());
  // Another ball in the same step pays nothing more.
  hit(s);
  EXPECT_EQ(s.health, -3);
  EXPECT_EQ(gameState().GameManager.score, 12);
}

TEST_F(ShapeFixture, ExactKillOneLeftAndAbbreviatedLabels) {
  struct Case {
    int health, power;
    int after;
    const char* label;
    bool destroyed;
  } cases[] = {
      {5, 5, 0, "0", true},
      {6, 5, 1, "1", false},
      {15305, 5, 15300, "15K", false},
      {10004, 4, 10000, "10K", false},
      {10003, 4, 9999, "9999", false},
  };
  for (const Case& c : cases) {
    gameState().PlayerController.firePower = c.power;
    gameState().GameManager.score = 0;
    Shape& s = spawn("Square", c.health);
    hit(s);
    EXPECT_EQ(s.health, c.after);
    EXPECT_EQ(label(s), c.label);
    EXPECT_EQ(s.destroyed(), c.destroyed);
    EXPECT_EQ(gameState().GameManager.score, c.power);
  }
}

TEST_F(ShapeFixture, EachDestructionPaysItsReward) {
  auto& g = gameState();
  g.PlayerController.firePower = g.PlayerController.firePowerAlgorithm = 3;
  g.Target.powerBall = scenes::BallTemplates::powerBall(h.engine.templates(), 0);

  Shape& circle = spawn("Circle", 1);
  hit(circle);
  EXPECT_EQ(g.PlayerController.numberBalls, 7);
  EXPECT_EQ(count("greyBall"), 1);  // released straight down

  Shape& money = spawn("SquareMoney", 1);
  hit(money);
  EXPECT_EQ(g.SceneTransition.money, 1);

  Shape& power = spawn("powerBall", 1);
  hit(power);
  EXPECT_TRUE(g.Target.isPower);
  EXPECT_EQ(g.PlayerController.firePower, 6);
  EXPECT_EQ(g.Target.bullet, g.Target.powerBall);
  EXPECT_EQ(g.TargetLeft.bullet, g.Target.powerBall);
  EXPECT_TRUE(power.gameObject().destroyPending());
  // A second power ball doubles from the base, not again.
  Shape& power2 = spawn("powerBall", 1);
  hit(power2);
  EXPECT_EQ(g.PlayerController.firePower, 6);

  Shape& freeze = spawn("freeze", 1);
  hit(freeze);
  EXPECT_FALSE(g.Shape.moveDown);
  EXPECT_FALSE(g.DeployShapes.running);
  EXPECT_TRUE(g.Target.frozen);

  Shape& speed = spawn("speed", 1);
  hit(speed);
  EXPECT_TRUE(g.GameManager.deactivateSpeed);
  EXPECT_TRUE(g.Target.spedUp);

  Shape& large = spawn("LargeSquare", 1);
  hit(large);
  EXPECT_FALSE(large.gameObject().destroyPending());  // stays for its animation
  h.frames(60);                                       // 1 s
  EXPECT_TRUE(large.gameObject().handle());
  h.frames(60);  // past 1.9 s
  EXPECT_EQ(count("LargeSquare"), 0);
}

TEST_F(ShapeFixture, TouchingTheDangerLineEndsTheRunAtOnce) {
  Shape& s = spawn("Hexagon", 50);
  s.onCollisionEnter(platform::Collision{redLine->handle(), nullptr});
  EXPECT_TRUE(gameState().SceneTransition.gameOver);
  EXPECT_EQ(h.engine.time().timeScale(), 0.0f);
  EXPECT_EQ(s.health, 50);
}

// Fire powers and scores near the int range (an edited save, a very long
// run) stop at the limit instead of wrapping: the score never turns
// negative, a shape never gains hit points from a hit, and the power ball's
// doubling keeps the largest fire power.
TEST_F(ShapeFixture, BigNumbersStopAtTheLimitInsteadOfWrapping) {
  constexpr int kMax = INT32_MAX;
  auto& g = gameState();
  g.GameManager.score = kMax - 10;
  g.PlayerController.firePower = 50;
  Shape& s = spawn("Square", 100);
  hit(s);
  EXPECT_EQ(g.GameManager.score, kMax);
  EXPECT_EQ(s.health, 50);

  g.GameManager.score = 0;
  g.PlayerController.firePower = kMax;
  Shape& low = spawn("Square", -5);  // a part of a tiny budget can be below 0
  hit(low);
  EXPECT_EQ(low.health, INT32_MIN) << "no wrap to a large positive health";
  EXPECT_TRUE(low.destroyed());
  EXPECT_EQ(g.GameManager.score, -5) << "the gain is the hit points it had";

  g.PlayerController.firePowerAlgorithm = (1 << 30) + 1;
  g.Target.powerBall = scenes::BallTemplates::powerBall(h.engine.templates(), 0);
  Shape& power = spawn("powerBall", 1);
  hit(power);
  EXPECT_EQ(g.PlayerController.firePower, kMax);
}

// What a destruction leaves behind: the burst in front of the field where
// the shape stood; a circle's released ball going straight down at 220; the
// collider of a shape that stays for its animation switched off, so balls
// pass through it; the coin sound only while the sound is on; the power ball
// in all three shooters.
TEST_F(ShapeFixture, DestructionsLeaveTheirEffectsWhereAndAsTheyShould) {
  auto& g = gameState();
  g.PlayerController.firePower = g.PlayerController.firePowerAlgorithm = 3;

  Shape& square = spawn("Square", 1, {0.69f, 2.0f, 0.0f});
  h.frames(1);
  hit(square);
  const GameObject* burst = nullptr;
  h.engine.forEachObject([&](GameObject& o) {
    if (o.getComponent<platform::ParticleBurst>() && !o.destroyPending()) burst = &o;
  });
  ASSERT_NE(burst, nullptr);
  const platform::Vec3 at = square.gameObject().position();
  EXPECT_EQ(burst->position(), (platform::Vec3{at.x, at.y, -5.39f}));
  EXPECT_FALSE(square.gameObject().getComponent<platform::PolygonCollider2D>()->enabled());

  Shape& circle = spawn("Circle", 1, {-1.16f, 1.0f, 0.0f});
  h.frames(1);
  hit(circle);
  EXPECT_FALSE(circle.gameObject().getComponent<platform::CircleCollider2D>()->enabled());
  const GameObject* released = nullptr;
  h.engine.forEachObject([&](GameObject& o) {
    if (o.name() == "greyBall" && !o.destroyPending()) released = &o;
  });
  ASSERT_NE(released, nullptr);
  EXPECT_EQ(released->getComponent<platform::Rigidbody2D>()->velocity(),
            (platform::Vec2{0.0f, -220.0f}));

  platform::GameObject& shooter = h.engine.createObject("shooter");
  auto& coin = shooter.addComponent<platform::AudioSource>();
  g.Target.audioSource = shooter.handleOf(&coin);
  for (bool muted : {true, false}) {
    g.SceneTransition.muted = muted;
    Shape& money = spawn("SquareMoney", 1);
    h.frames(1);
    hit(money);
    EXPECT_FALSE(money.gameObject().getComponent<platform::PolygonCollider2D>()->enabled());
  }
  EXPECT_EQ(coin.playCount(), 1) << "only the coin won with the sound on";

  g.Target.powerBall = scenes::BallTemplates::powerBall(h.engine.templates(), 0);
  Shape& power = spawn("powerBall", 1);
  hit(power);
  EXPECT_EQ(g.Target.bullet, g.Target.powerBall);
  EXPECT_EQ(g.TargetLeft.bullet, g.Target.powerBall);
  EXPECT_EQ(g.TargetRight.bullet, g.Target.powerBall);
}

// The hit flash lasts 0.35 s from the hit that started it: a hit while it
// plays neither restarts nor lengthens it, and does not cut short the next
// flash either.
TEST_F(ShapeFixture, AHitDuringTheFlashDoesNotRestartIt) {
  gameState().PlayerController.firePower = 1;
  Shape& s = spawn("Square", 100);
  h.frames(1);
  hit(s);              // t = 0: the flash starts
  h.frames(4, 0.05f);  // t = 0.2
  hit(s);              // during the flash: no new one
  h.frames(5, 0.05f);  // t = 0.45: the first flash ended at 0.35
  EXPECT_TRUE(s.waiting);
  hit(s);              // a new flash, until 0.8
  h.frames(3, 0.05f);  // t = 0.6
  EXPECT_FALSE(s.waiting) << "the second hit's flash would have ended it at 0.55";
  h.frames(5, 0.05f);  // t = 0.85
  EXPECT_TRUE(s.waiting);
}

// The warning height is inclusive: a shape standing at exactly y = -1.5
// raises the warning, one a little above does not.
TEST_F(ShapeFixture, TheWarningStartsAtMinusOnePointFiveInclusive) {
  gameState().Shape.moveDown = false;
  for (auto [y, warns] : {std::pair{-1.5f, true}, std::pair{-1.49f, false}}) {
    Shape& s = spawn("Square", 5, {0.0f, y, 0.0f});
    h.frames(1);  // its start switches the descent on again
    gameState().Shape.moveDown = false;
    s.gameObject().setPosition({0.0f, y, 0.0f});
    gameState().Target.warning = false;
    h.frames(1);
    EXPECT_EQ(gameState().Target.warning, warns) << "y = " << y;
    h.engine.destroy(s.gameObject());
    h.frames(1);
  }
}

// A big shape bursts with its large explosion, the others with the small one.
TEST_F(ShapeFixture, BigShapesBurstWithTheLargeExplosion) {
  gameState().PlayerController.firePower = 10;
  for (auto [key, large] : {std::pair{"LargeCircle", true}, std::pair{"Hexagon", false}}) {
    Shape& s = spawn(key, 1);
    h.frames(1);
    const std::string want = large ? s.largeExplosion->name() : s.explosion->name();
    hit(s);
    int bursts = 0;
    h.engine.forEachObject([&](GameObject& o) {
      if (o.getComponent<platform::ParticleBurst>() && !o.destroyPending()) {
        ++bursts;
        EXPECT_EQ(o.name(), want) << key;
      }
    });
    EXPECT_EQ(bursts, 1) << key;
    h.frames(200);  // the bursts and the shape go
  }
}

// A shape broken by a ball stays for its burst, then goes: a small shape (a
// money square and a circle that held a ball included) 0.95 s of game time
// after the hit, a big one 1.9 s; gone on the first frame past that time.
TEST_F(ShapeFixture, BrokenShapesGoAfterTheirExactDelay) {
  gameState().PlayerController.firePower = 10;
  const struct {
    const char* key;
    float delay;
  } cases[] = {{"Square", Shape::kRemoveDelay},          {"Hexagon", Shape::kRemoveDelay},
               {"Pentagon", Shape::kRemoveDelay},        {"Diamond", Shape::kRemoveDelay},
               {"Triangle1", Shape::kRemoveDelay},       {"SquareMoney", Shape::kRemoveDelay},
               {"Circle", Shape::kRemoveDelay},          {"LargeSquare", Shape::kLargeRemoveDelay},
               {"LargeCircle", Shape::kLargeRemoveDelay}};
  EXPECT_FLOAT_EQ(Shape::kRemoveDelay, 0.95f);
  EXPECT_FLOAT_EQ(Shape::kLargeRemoveDelay, 1.9f);
  const float dt = 1.0f / 60.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Shape& s = spawn(c.key, 1);
    h.frames(1);
    const platform::Handle<GameObject> shape = s.gameObject().handle();
    const double hitAt = h.engine.time().state().clock;
    hit(s);
    double goneAfter = -1.0;
    for (int frame = 0; frame < 600 && goneAfter < 0.0; ++frame) {
      h.frames(1, dt);
      if (!shape || shape->destroyPending()) goneAfter = h.engine.time().state().clock - hitAt;
    }
    EXPECT_GE(goneAfter, c.delay - 1e-4);
    EXPECT_LT(goneAfter, c.delay + dt + 1e-4);
    h.frames(120);  // its burst goes too
  }
}
