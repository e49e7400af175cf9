#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/GameObject.hpp"
#include "platform/physics/BallSolver.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/LineRenderer.hpp"
#include "profile/Settings.hpp"
#include "shooting/AimGuide.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

namespace {

// Puts the pointer on a world point of the game camera.
void pointAt(GameHarness& h, platform::Vec3 world) {
  auto* camera = h.engine.find("Main Camera")->getComponent<platform::Camera>();
  h.engine.input().mouseMove(camera->worldToScreen(world));
}

}  // namespace

// Aimed low at the left wall, under every shape, the guide ends at the wall
// with a ghost ball touching it and a stub heading back right; aimed into
// the band below the clamp limit it follows the clamped aim, not the pointer.
TEST(AimGuide, EndsAtTheFirstContactAndFollowsTheClamp) {
  GameHarness h;
  h.load(1);
  h.frames(40);
  auto* guide = h.engine.find("Main Camera")->getComponent<game::AimGuide>();
  auto* line = h.engine.find("aimLine")->getComponent<platform::LineRenderer>();
  platform::GameObject* ghost = h.engine.find("aimContact");
  ASSERT_TRUE(guide->on);

  pointAt(h, {-2.0f, -3.0f, 0.0f});
  h.frames(2);
  ASSERT_EQ(line->points.size(), 3u);
  ASSERT_TRUE(ghost->activeSelf());
  EXPECT_NEAR(ghost->position().x, -2.8f + 0.085f, 0.01f);
  EXPECT_GT(ghost->position().y, -3.9f);
  EXPECT_NEAR(guide->contactDistance(), line->points[1].x, 1e-6f);
  // The stub (in the line's frame, turned by its rotation) heads up and to
  // the right after the wall: the line itself points up and to the left.
  const float a = h.engine.find("aimLine")->rotation() * std::numbers::pi_v<float> / 180.0f;
  const platform::Vec2 stub{line->points[2].x - line->points[1].x,
                            line->points[2].y - line->points[1].y};
  EXPECT_GT(stub.x * std::cos(a) - stub.y * std::sin(a), 0.0f);
  EXPECT_GT(stub.x * std::sin(a) + stub.y * std::cos(a), 0.0f);

  // Below the band, left of centre: the shooter aims at (-1, -3.4), and the
  // guide with it.
  pointAt(h, {-0.5f, -4.5f, 0.0f});
  h.frames(2);
  const float clamped = std::atan2(-3.4f - (-3.9f), -1.0f) * 180.0f / std::numbers::pi_v<float>;
  EXPECT_NEAR(h.engine.find("aimLine")->rotation(), clamped, 0.2f);
  EXPECT_EQ(line->points.size(), 3u);
}

// With the setting off the line keeps its plain length and shows no ghost.
TEST(AimGuide, SettingTurnsItOff) {
  GameHarness h;
  game::Settings s;
  s.aimGuide = false;
  ASSERT_TRUE(game::Settings::Save(s));
  h.load(1);
  h.frames(40);
  auto* line = h.engine.find("aimLine")->getComponent<platform::LineRenderer>();
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_EQ(line->points[1].x, game::AimGuide::kPlainLength);
  EXPECT_FALSE(h.engine.find("aimContact")->activeSelf());
}

// The guide's prediction (the solver's circle cast, then AimGuide::bounce) is
// where a real ball goes: a ball sent the same way is found on the predicted
// bounce ray with the predicted velocity, off straight walls and a tilted
// block; a sensor on the way is passed through.
TEST(AimGuide, PredictionIsWhereARealBallGoes) {
  constexpr float kDt = 0.02f, kRadius = 0.085f, kSpeed = 9.0f;
  const struct {
    const char* name;
    float degrees;
  } cases[] = {{"left wall", 150.0f}, {"right wall", 35.0f}, {"tilted block", 86.4f}};
  for (const auto& c : cases) {
    b2World world(b2Vec2(0.0f, 0.0f));
    platform::BallSolver solver(world);
    auto box = [&](b2Vec2 centre, b2Vec2 half, float degrees, bool sensor) {
      b2BodyDef bd;
      bd.position = centre;
      bd.angle = degrees * std::numbers::pi_v<float> / 180.0f;
      b2PolygonShape shape;
      shape.SetAsBox(half.x, half.y);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.isSensor = sensor;
      world.CreateBody(&bd)->CreateFixture(&fd);
    };
    box({-3.05f, 0.0f}, {0.25f, 10.0f}, 0.0f, false);  // face at -2.8
    box({3.05f, 0.0f}, {0.25f, 10.0f}, 0.0f, false);
    box({0.4f, 2.5f}, {0.2f, 0.2f}, 30.0f, false);
    box({0.0f, 0.5f}, {3.0f, 0.02f}, 0.0f, true);
    const b2Vec2 from(0.0f, -3.9f);
    const float a = c.degrees * std::numbers::pi_v<float> / 180.0f;
    const b2Vec2 dir(std::cos(a), std::sin(a));
    platform::BallSolver::Hit hit;
    ASSERT_TRUE(solver.castCircle(from, 20.0f * dir, kRadius, b2Filter{}, hit)) << c.name;
    const platform::Vec2 leaving =
        game::AimGuide::bounce({dir.x, dir.y}, {hit.normal.x, hit.normal.y});
    const b2Vec2 after(leaving.x, leaving.y);
    EXPECT_GT(b2Dot(after, hit.normal), 0.0f) << c.name << ": leaves the surface";

    const platform::BallSolver::BallId id = solver.add(from, kSpeed * dir, kRadius);
    bool bounced = false;
    for (int i = 0; i < 200 && !bounced; ++i) {
      world.Step(kDt, 8, 3);
      solver.step(kDt);
      const b2Vec2 v = solver.velocity(id);
      bounced = b2Dot(v, dir) < kSpeed * 0.999f;
      if (!bounced) continue;
      const b2Vec2 rel = solver.position(id) - hit.centre;
      EXPECT_LT(std::fabs(rel.x * after.y - rel.y * after.x), 2e-4f) << c.name;
      EXPECT_GT(b2Dot(rel, after), 0.0f) << c.name;
      EXPECT_NEAR(v.x / kSpeed, after.x, 1e-4f) << c.name;
      EXPECT_NEAR(v.y / kSpeed, after.y, 1e-4f) << c.name;
    }
    EXPECT_TRUE(bounced) << c.name;
  }
}
