#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/physics/BallSolver.hpp"

using platform::BallSolver;

namespace {

constexpr float kDt = 0.02f;
constexpr float kRadius = 0.085f;

struct Walls {
  b2World world{b2Vec2(0.0f, 0.0f)};
  BallSolver solver{world};

  void box(b2Vec2 centre, b2Vec2 half, float degrees = 0.0f, bool sensor = false) {
    b2BodyDef bd;
    bd.position = centre;
    bd.angle = degrees * std::numbers::pi_v<float> / 180.0f;
    b2Body* body = world.CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(half.x, half.y);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = sensor;
    body->CreateFixture(&fd);
  }
  void step() {
    world.Step(kDt, 8, 3);
    solver.step(kDt);
  }
};

b2Vec2 unit(float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  return {std::cos(a), std::sin(a)};
}

}  // namespace

// The cast answers where a ball really goes: a ball sent the same way is
// found on the cast's bounce ray after it bounces, for straight walls, a
// tilted shape and a shallow shot that the bounce rule steepens. The cast
// itself moves nothing and reports no contact; sensors are passed through.
TEST(BallSolverCast, PredictsTheFirstBounceOfARealBall) {
  struct Case {
    const char* name;
    float degrees;
  };
  const Case cases[] = {{"left wall", 150.0f},
                        {"right wall", 35.0f},
                        {"tilted block", 86.4f},
                        {"shallow, steepened", 176.0f}};
  for (const Case& c : cases) {
    Walls w;
    w.box({-3.05f, 0.0f}, {0.25f, 10.0f});                      // left wall, face at -2.8
    w.box({3.05f, 0.0f}, {0.25f, 10.0f});                       // right wall
    w.box({0.4f, 2.5f}, {0.2f, 0.2f}, 30.0f);                   // a tilted shape
    w.box({0.0f, 0.5f}, {3.0f, 0.02f}, 0.0f, /*sensor=*/true);  // passed through
    const b2Vec2 from(0.0f, -3.9f);
    const b2Vec2 dir = unit(c.degrees);
    BallSolver::CastHit hit{};
    ASSERT_TRUE(w.solver.cast(from, dir, kRadius, b2Filter{}, 20.0f, hit)) << c.name;
    EXPECT_NEAR((hit.position - from).Length(), hit.distance, 1e-4f) << c.name;
    EXPECT_NEAR(hit.direction.Length(), 1.0f, 1e-5f) << c.name;
    EXPECT_GT(b2Dot(hit.direction, hit.normal), 0.0f) << c.name << ": leaves the surface";
    EXPECT_EQ(w.solver.count(), 0) << c.name;

    const float speed = 9.0f;
    const BallSolver::BallId id = w.solver.add(from, speed * dir, kRadius);
    bool bounced = false;
    for (int i = 0; i < 200 && !bounced; ++i) {
      w.step();
      const b2Vec2 v = w.solver.velocity(id);
      bounced = b2Dot(v, dir) < speed * 0.999f;
      if (!bounced) continue;
      // On the predicted ray after the impact, heading its way.
      const b2Vec2 rel = w.solver.position(id) - hit.position;
      const float across = std::fabs(rel.x * hit.direction.y - rel.y * hit.direction.x);
      EXPECT_LT(across, 2e-4f) << c.name;
      EXPECT_GT(b2Dot(rel, hit.direction), 0.0f) << c.name;
      EXPECT_NEAR(v.x / speed, hit.direction.x, 1e-4f) << c.name;
      EXPECT_NEAR(v.y / speed, hit.direction.y, 1e-4f) << c.name;
    }
    EXPECT_TRUE(bounced) << c.name;
  }
}
