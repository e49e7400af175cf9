#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/Component.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "scenes/BallTemplates.hpp"
#include "shooting/BallMovement.hpp"
#include "support/GameHarness.hpp"

using game::BallMovement;
using game::gameState;
using platform::Engine;
using platform::GameObject;
using testing_support::GameHarness;

namespace {

// Fires the main stock upward at a spread of angles, one ball every 0.05 s.
class Launcher : public platform::ComponentBase<Launcher> {
 public:
  GameObject* ball = nullptr;
  int fired = 0;
  void update() override {
    auto& stock = gameState().PlayerController.balls;
    if (stock < 1 || engine().time().time() < next_) return;
    next_ = engine().time().time() + 0.05f;
    GameObject& b = engine().instantiate(*ball);
    b.setPosition({0.0f, -3.9f, 0.0f});
    const float a =
        (20.0f + static_cast<float>(platform::draw(0, 141))) * std::numbers::pi_v<float> / 180.0f;
    b.getComponent<platform::Rigidbody2D>()->setVelocity({std::cos(a), std::sin(a)});
    --stock;
    ++fired;
  }

 private:
  float next_ = 0.0f;
};

void wall(Engine& e, const char* tag, platform::Vec2 at, platform::Vec2 size,
          platform::Rigidbody2D::BodyType type = platform::Rigidbody2D::BodyType::Static) {
  GameObject& o = e.createObject(tag);
  o.setTag(tag);
  o.setPosition({at.x, at.y, 0});
  o.addComponent<platform::Rigidbody2D>().bodyType = type;
  o.addComponent<platform::BoxCollider2D>().size = size;
}

}  // namespace

// Two hundred balls for ten minutes of game time among a few dozen shapes,
// at the boosted speed: none leaves the field or ends inside a shape, and every
// one that comes home is counted back into the stock.
TEST(BallField, TwoHundredBallsTenMinutesAllStayInAndAddUp) {
  GameHarness h;
  platform::Random::seed(5);
  h.engine.scenes().registerScene(9, [](Engine& e) {
    wall(e, "wall", {-3.05f, 0}, {0.5f, 10});
    wall(e, "wall", {3.05f, 0}, {0.5f, 10});
    wall(e, "wall", {0, 4.95f}, {6.6f, 0.5f});
    wall(e, "brick", {0, -4.85f}, {6.6f, 0.5f});
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 9; ++col)
        wall(e, "shape", {-2.3f + col * 0.575f, 0.5f + row * 0.9f}, {0.42f, 0.42f},
             platform::Rigidbody2D::BodyType::Kinematic);
    e.createObject("launcher").addComponent<Launcher>().ball =
        scenes::BallTemplates::ball(e.templates(), 0);
  });
  auto& pc = gameState().PlayerController;
  pc.balls = pc.numberBalls = 200;
  gameState().BallMovement.multiplier = 3.0f;  // 15 units per second
  h.load(9);
  int outside = 0;
  const float dt = 0.1f;  // five physics steps a frame
  for (int frame = 0; frame < 6000; ++frame) {
    h.engine.frame(dt);
    if (frame % 10) continue;
    for (BallMovement* b : h.all<BallMovement>()) {
      const auto p = b->gameObject().position();
      const bool inField = std::abs(p.x) < 2.8f && p.y < 4.7f && p.y > -4.6f - 0.2f;
      bool inShape = false;
      for (int row = 0; row < 4 && !inShape; ++row)
        for (int col = 0; col < 9; ++col)
          if (std::abs(p.x - (-2.3f + col * 0.575f)) < 0.21f &&
              std::abs(p.y - (0.5f + row * 0.9f)) < 0.21f)
            inShape = true;
      outside += !inField || inShape;
    }
    ASSERT_EQ(pc.balls + static_cast<int>(h.all<BallMovement>().size()), 200) << "frame " << frame;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(h.engine.find("launcher")->getComponent<Launcher>()->fired, 400);  // balls came home
}

// A shape put onto a ball shut in a walled pocket, with no free point in
// reach: the ball goes home through the collector, its stock gets it back
// once, and nothing of it is left in the field.
TEST(BallField, BallBoxedInWithNoWayOutComesHomeOnce) {
  GameHarness h;
  h.engine.scenes().registerScene(9, [](Engine& e) {
    wall(e, "brick", {0, -4.85f}, {6.6f, 0.5f});
    e.find("brick")->getComponent<platform::BoxCollider2D>()->ballHome = true;
    wall(e, "wall", {0, 0.75f}, {1.6f, 0.1f});
    wall(e, "wall", {0, -0.75f}, {1.6f, 0.1f});
    wall(e, "wall", {0.75f, 0}, {0.1f, 1.6f});
    wall(e, "wall", {-0.75f, 0}, {0.1f, 1.6f});
  });
  auto& pc = gameState().PlayerController;
  pc.balls = 5;
  h.load(9);
  GameObject& ball = h.engine.instantiate(*scenes::BallTemplates::ball(h.engine.templates(), 0));
  ball.setPosition({0.2f, 0.1f, 0.0f});
  ball.getComponent<platform::Rigidbody2D>()->setVelocity({1.0f, 2.0f});
  h.frames(3);
  ASSERT_EQ(h.all<BallMovement>().size(), 1u);
  wall(h.engine, "shape", {0, 0}, {1.36f, 1.36f}, platform::Rigidbody2D::BodyType::Kinematic);
  h.frames(30);
  EXPECT_EQ(pc.balls, 6);
  EXPECT_TRUE(h.all<BallMovement>().empty());
}
