#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/physics/BallSolver.hpp"
#include "support/SolidClearance.hpp"

using testing_support::SolidClearance;

using platform::BallSolver;

namespace {

constexpr float kDt = 0.02f;
constexpr float kRadius = 0.09f;

// A zero-gravity world and a solver over it, with helpers for boxes.
class BallSolverTest : public ::testing::Test {
 protected:
  b2World world{b2Vec2(0.0f, 0.0f)};
  BallSolver solver{world};

  b2Body* box(b2Vec2 centre, b2Vec2 half, b2BodyType type = b2_staticBody, float degrees = 0.0f,
              bool sensor = false) {
    b2BodyDef bd;
    bd.type = type;
    bd.position = centre;
    bd.angle = degrees * std::numbers::pi_v<float> / 180.0f;
    b2Body* body = world.CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(half.x, half.y);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = sensor;
    body->CreateFixture(&fd);
    return body;
  }

  b2Body* circle(b2Vec2 centre, float r, b2BodyType type = b2_staticBody) {
    b2BodyDef bd;
    bd.type = type;
    bd.position = centre;
    b2Body* body = world.CreateBody(&bd);
    b2CircleShape shape;
    shape.m_radius = r;
    body->CreateFixture(&shape, 0.0f);
    return body;
  }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world.Step(kDt, 8, 3);
      solver.step(kDt);
    }
  }

  int contactsWith(const b2Body* body) const {
    int n = 0;
    for (const auto& c : solver.contacts()) n += c.fixture->GetBody() == body;
    return n;
  }
};

TEST_F(BallSolverTest, BouncesOffWallsAtAnyAngleKeepingItsSpeed) {
  // Right wall, inner face at x = 1. The ball keeps its speed exactly, leaves
  // with vx reversed and never goes past the face.
  box({1.5f, 0.0f}, {0.5f, 50.0f});
  struct Case {
    float speed, degrees;
  };
  for (const Case c : {Case{7.5f, 0.0f}, Case{7.5f, 30.0f}, Case{15.0f, -60.0f}, Case{15.0f, 80.0f},
                       Case{30.0f, 45.0f}}) {
    SCOPED_TRACE(::testing::Message() << c.speed << " u/s at " << c.degrees << " deg");
    const float a = c.degrees * std::numbers::pi_v<float> / 180.0f;
    const b2Vec2 v0(c.speed * std::cos(a), c.speed * std::sin(a));
    const auto id = solver.add({0.0f, 0.0f}, v0, kRadius);
    float maxX = -1.0f;
    for (int i = 0; i < 30; ++i) {
      step();
      maxX = std::max(maxX, solver.position(id).x);
      EXPECT_FLOAT_EQ(solver.velocity(id).Length(), c.speed);
    }
    EXPECT_LT(solver.velocity(id).x, 0.0f);
    EXPECT_LE(maxX, 1.0f - kRadius);
    solver.remove(id);
  }
}

TEST_F(BallSolverTest, NeverTunnelsThroughAThinWall) {
  // A wall 0.02 thick, thinner than a ball's travel in one step at every
  // speed here; balls come at it from many angles and positions.
  box({0.0f, 0.0f}, {3.0f, 0.01f});
  for (const float speed : {15.0f, 30.0f, 60.0f}) {
    SCOPED_TRACE(::testing::Message() << speed << " u/s");
    std::vector<BallSolver::BallId> ids;
    for (int i = 0; i < 40; ++i) {
      const float a = -0.2f - 2.7f * static_cast<float>(i) / 39.0f;  // all downward
      ids.push_back(solver.add({-1.0f + 0.05f * static_cast<float>(i), 0.5f},
                               {speed * std::cos(a), speed * std::sin(a)}, kRadius));
    }
    for (int s = 0; s < 20; ++s) {
      step();
      for (auto id : ids) ASSERT_GT(solver.position(id).y, 0.01f + kRadius - 1e-4f);
    }
    for (auto id : ids) solver.remove(id);
  }
}

TEST_F(BallSolverTest, LevelBallTurnsDownwardOnlyAfterFlyingLevelAWhileAndComesHome) {
  // Walls at x = +-2.8 and a floor at y = -4.6; a ball fired exactly level
  // must not bounce between the walls forever, but a level bounce now and
  // then is left as it is: the first wall (0.36 s out) reflects it level,
  // the second (1.08 s, past levelSeconds) turns it down.
  box({-3.3f, 0.0f}, {0.5f, 6.0f});
  box({3.3f, 0.0f}, {0.5f, 6.0f});
  b2Body* floor = box({0.0f, -5.1f}, {3.0f, 0.5f});
  const auto id = solver.add({0.0f, 0.0f}, {7.5f, 0.0f}, kRadius);
  step(25);  // past the first wall
  EXPECT_LT(solver.velocity(id).x, 0.0f);
  EXPECT_EQ(solver.velocity(id).y, 0.0f);
  EXPECT_EQ(solver.stats().steepened, 0u);
  step(36);  // past the second
  const b2Vec2 v = solver.velocity(id);
  EXPECT_GT(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, -0.1f * 7.5f);
  EXPECT_EQ(solver.stats().steepened, 1u);
  bool home = false;
  for (int i = 0; i < 1500 && !home; ++i) {  // 30 s
    step();
    home = contactsWith(floor) > 0;
  }
  EXPECT_TRUE(home);
}

TEST_F(BallSolverTest, SteepensGrazingBouncesAwayFromTheSurface) {
  // With no level time asked for, after any bounce |vy| >= 0.1 * speed, and
  // the ball still leaves the surface it hit: shallow hits on a floor, on a
  // ceiling and on a wall tilted so that the kept sign would lead back into it.
  BallSolver::Settings steepAlways;
  steepAlways.levelSeconds = 0.0f;
  solver.setSettings(steepAlways);
  struct Case {
    const char* name;
    b2Vec2 centre, half;
    float degrees;
    b2Vec2 v;
  };
  const Case cases[] = {
      {"floor", {0.0f, -0.6f}, {5.0f, 0.5f}, 0.0f, {10.0f, -0.2f}},
      {"ceiling", {0.0f, 0.6f}, {5.0f, 0.5f}, 0.0f, {10.0f, 0.2f}},
      {"tilted wall", {0.8f, 0.0f}, {0.5f, 5.0f}, 3.0f, {10.0f, 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* body = box(c.centre, c.half, b2_staticBody, c.degrees);
    const auto id = solver.add({0.0f, 0.0f}, c.v, kRadius);
    b2Vec2 before = c.v;
    for (int i = 0; i < 20 && contactsWith(body) == 0; ++i) {
      before = solver.velocity(id);
      step();
    }
    ASSERT_EQ(contactsWith(body), 1);
    const b2Vec2 after = solver.velocity(id);
    EXPECT_NEAR(after.Length(), before.Length(), 1e-4f);
    EXPECT_GE(std::fabs(after.y), 0.1f * after.Length() - 1e-4f);
    const float gapBefore = SolidClearance::of(world, solver.position(id), kRadius);
    step(2);
    EXPECT_GT(SolidClearance::of(world, solver.position(id), kRadius), gapBefore);
    solver.remove(id);
    world.DestroyBody(body);
  }
}

TEST_F(BallSolverTest, ShapeMovedOntoABallPushesItOut) {
  // A box lands on a ball: partly (the ball's centre outside it) and deeply
  // (the centre inside). The ball ends outside, reflected if it was heading
  // in, and the touch is one contact begin.
  struct Case {
    const char* name;
    b2Vec2 boxCentre;
    b2Vec2 v;
    b2Vec2 expectedDir;  // sign of the velocity after the step
  };
  const Case cases[] = {
      {"partly, heading in", {0.0f, 0.25f}, {0.0f, 5.0f}, {0.0f, -1.0f}},
      {"partly, heading away", {0.0f, 0.25f}, {1.0f, -5.0f}, {1.0f, -1.0f}},
      {"centre inside", {0.0f, 0.15f}, {0.0f, 5.0f}, {0.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* body = box(c.boxCentre, {0.21f, 0.21f}, b2_kinematicBody);
    const auto id = solver.add({0.0f, 0.0f}, c.v, kRadius);
    step();
    EXPECT_EQ(contactsWith(body), 1);
    EXPECT_GE(SolidClearance::of(world, solver.position(id), kRadius), 0.0f);
    const b2Vec2 v = solver.velocity(id);
    if (c.expectedDir.x != 0.0f) {
      EXPECT_GT(v.x * c.expectedDir.x, 0.0f);
    }
    EXPECT_GT(v.y * c.expectedDir.y, 0.0f);
    solver.remove(id);
    world.DestroyBody(body);
  }
}

TEST_F(BallSolverTest, ShapeSpawnedOntoABallByTheWallNeverPushesItThroughTheWall) {
  // Right wall (face x = 2.8) and ceiling (face y = 4.7); a new shape
  // appears at the top right with a ball in the corner behind it. The way
  // out straight from the shape's centre leads into the wall.
  box({3.3f, 0.0f}, {0.5f, 6.0f});
  box({0.0f, 5.2f}, {3.5f, 0.5f});
  for (const bool round : {false, true}) {
    SCOPED_TRACE(round ? "circle" : "box");
    const auto id = solver.add({2.7f, 4.32f}, {3.0f, 6.0f}, kRadius);
    b2Body* shape;
    if (round) {
      shape = circle({2.53f, 4.25f}, 0.21f, b2_kinematicBody);
    } else {
      shape = box({2.53f, 4.25f}, {0.21f, 0.21f}, b2_kinematicBody);
    }
    step();
    const b2Vec2 p = solver.position(id);
    EXPECT_LE(p.x, 2.8f - kRadius);
    EXPECT_LE(p.y, 4.7f - kRadius);
    EXPECT_GE(SolidClearance::of(world, p, kRadius), 0.0f);
    solver.remove(id);
    world.DestroyBody(shape);
  }
}

TEST_F(BallSolverTest, BoxedInBallNeverLeavesThroughTheCeilingAndGoesHomeWhenShut) {
  // Left wall (face x = -2.8) and a ceiling 0.5 thick (y = 4.7 .. 5.2). A
  // big shape reaching past the ceiling lands on a ball with shapes below and
  // beside it; its only clear face is the top one, out past the ceiling. The
  // ball must stay in the field, clear of every solid.
  box({-3.3f, 0.0f}, {0.5f, 6.0f});
  box({0.0f, 4.95f}, {3.5f, 0.25f});
  box({-1.95f, 3.75f}, {0.21f, 0.21f}, b2_kinematicBody);
  box({-1.15f, 4.39f}, {0.21f, 0.21f}, b2_kinematicBody);
  const auto id = solver.add({-1.95f, 4.39f}, {2.0f, 7.0f}, kRadius);
  b2Body* big = box({-2.07f, 4.7f}, {0.67f, 0.67f}, b2_kinematicBody);
  for (int i = 0; i < 100; ++i) {
    step();
    const b2Vec2 p = solver.position(id);
    ASSERT_LE(p.y, 4.7f - kRadius + 1e-4f) << "step " << i;
    ASSERT_GE(p.x, -2.8f + kRadius - 1e-4f) << "step " << i;
    ASSERT_GE(SolidClearance::of(world, p, kRadius), -1e-4f) << "step " << i;
  }
  EXPECT_EQ(solver.stats().placedFree, 1u);
  solver.remove(id);
  world.DestroyBody(big);

  // A shape that fills a walled pocket: no free point inside the field is
  // in reach, so the ball goes home, once, and waits there.
  b2Body* home = box({0.0f, -4.0f}, {3.0f, 0.2f});
  solver.setHome(home->GetFixtureList());
  box({0.0f, 0.75f}, {0.8f, 0.05f});
  box({0.0f, -0.75f}, {0.8f, 0.05f});
  box({0.75f, 0.0f}, {0.05f, 0.8f});
  box({-0.75f, 0.0f}, {0.05f, 0.8f});
  const auto shut = solver.add({0.1f, 0.2f}, {3.0f, 7.0f}, kRadius);
  box({0.0f, 0.0f}, {0.67f, 0.67f}, b2_kinematicBody);
  int homeBegins = 0;
  for (int i = 0; i < 20; ++i) {
    step();
    homeBegins += contactsWith(home);
    EXPECT_EQ(solver.position(shut).x, 0.1f);
  }
  EXPECT_EQ(homeBegins, 1);
  EXPECT_EQ(solver.stats().sentHome, 1u);
}

TEST_F(BallSolverTest, ClosedOutlinesAreSolid) {
  // Round outlines as closed chains, small and big, moved onto a ball: the
  // ball is pushed out, once, and does not stay inside bouncing.
  for (const float r : {0.21f, 0.67f}) {
    SCOPED_TRACE(::testing::Message() << "outline radius " << r);
    std::vector<b2Vec2> pts;
    const int n = r < 0.5f ? 16 : 24;
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / n;
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    b2BodyDef bd;
    bd.type = b2_kinematicBody;
    bd.position.Set(0.05f, 0.1f);
    b2Body* body = world.CreateBody(&bd);
    b2ChainShape chain;
    chain.CreateLoop(pts.data(), n);
    body->CreateFixture(&chain, 0.0f);
    const auto id = solver.add({0.0f, 0.0f}, {0.0f, 7.5f}, kRadius);
    int begins = 0;
    for (int i = 0; i < 30; ++i) {
      step();
      begins += contactsWith(body);
      ASSERT_GE(SolidClearance::of(world, solver.position(id), kRadius), -1e-4f) << "step " << i;
    }
    EXPECT_EQ(begins, 1);
    solver.remove(id);
    world.DestroyBody(body);
  }
}

TEST_F(BallSolverTest, CastCircleFindsTheFirstBounce) {
  // A ray of ball width up the middle meets the low box first; one aimed
  // beside it meets the high one; one aimed away meets nothing.
  b2Body* low = box({0.0f, 1.0f}, {0.3f, 0.1f});
  b2Body* high = box({0.0f, 3.0f}, {2.0f, 0.1f});
  BallSolver::Hit hit;
  ASSERT_TRUE(solver.castCircle({0.0f, 0.0f}, {0.0f, 5.0f}, kRadius, {}, hit));
  EXPECT_EQ(hit.fixture->GetBody(), low);
  EXPECT_NEAR(hit.centre.y, 0.9f - kRadius, 2.0f * BallSolver::kContactGap);
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
  ASSERT_TRUE(solver.castCircle({1.0f, 0.0f}, {0.0f, 5.0f}, kRadius, {}, hit));
  EXPECT_EQ(hit.fixture->GetBody(), high);
  EXPECT_FALSE(solver.castCircle({1.0f, 0.0f}, {0.0f, -5.0f}, kRadius, {}, hit));
  EXPECT_EQ(solver.count(), 0);
}

TEST_F(BallSolverTest, ReportsOneBeginPerTouchAndHonoursFilters) {
  // A solid box, a sensor strip and a box the ball's mask leaves out.
  b2Body* solid = box({0.0f, 2.0f}, {3.0f, 0.2f});
  b2Body* sensor = box({0.0f, 1.0f}, {3.0f, 0.3f}, b2_staticBody, 0.0f, true);
  b2Body* ghost = box({0.0f, -1.0f}, {3.0f, 0.05f});
  b2Filter ghostFilter;
  ghostFilter.categoryBits = 0x0004;
  ghost->GetFixtureList()->SetFilterData(ghostFilter);
  b2Filter ballFilter;
  ballFilter.maskBits = 0xffff & ~0x0004;

  const auto id = solver.add({0.0f, -2.0f}, {0.0f, 5.0f}, kRadius, ballFilter);
  int solidBegins = 0, sensorBegins = 0, ghostBegins = 0;
  for (int i = 0; i < 100; ++i) {  // up through the sensor, bounce, down through it
    step();
    solidBegins += contactsWith(solid);
    sensorBegins += contactsWith(sensor);
    ghostBegins += contactsWith(ghost);
  }
  EXPECT_EQ(solidBegins, 1);
  EXPECT_EQ(sensorBegins, 2);  // once each way, not once per step inside it
  EXPECT_EQ(ghostBegins, 0);
  EXPECT_LT(solver.position(id).y, -1.0f);  // passed the ghost both ways
}

TEST_F(BallSolverTest, CornersAndCirclesBounceCleanly) {
  // Into a corner at 45 degrees: out the way it came. Onto a round shape:
  // outside it all the time and reflected about the radius at the hit.
  box({1.5f, 0.0f}, {0.5f, 2.0f});
  box({0.0f, 1.5f}, {2.0f, 0.5f});
  auto id = solver.add({0.0f, 0.0f}, {5.0f, 5.0f}, kRadius);
  step(30);
  EXPECT_NEAR(solver.velocity(id).x, -5.0f, 1e-4f);
  EXPECT_NEAR(solver.velocity(id).y, -5.0f, 1e-4f);
  solver.remove(id);

  circle({-5.0f, -2.0f}, 0.2f);
  id = solver.add({-5.0f, -0.5f}, {0.0f, -7.5f}, kRadius);
  for (int i = 0; i < 30; ++i) {
    step();
    EXPECT_GE(SolidClearance::of(world, solver.position(id), kRadius), 0.0f);
  }
  EXPECT_NEAR(solver.velocity(id).y, 7.5f, 1e-4f);  // head-on: straight back
}

// The field at ball-solver level: walls, ceiling, a collector that takes
// balls home, a few dozen descending shapes of every kind. 200 balls are
// fired from the shooter and live for ten minutes of game time; every step
// each ball must be inside the field and outside every shape, and every ball
// that reaches the collector must come back to the stock.
TEST_F(BallSolverTest, TenMinutesOfFieldKeepEveryBallInsideAndCountsThemHome) {
  box({-3.3f, 0.0f}, {0.5f, 6.0f});
  box({3.3f, 0.0f}, {0.5f, 6.0f});
  box({0.0f, 5.2f}, {3.5f, 0.5f});
  b2Body* collector = box({0.0f, -5.1f}, {3.5f, 0.5f});
  // Eight rows 0.9 apart, every other column, all descending together; a
  // row that passes y = -2.95 comes back at the top like a newly spawned
  // line, possibly right onto balls.
  std::vector<b2Body*> shapes;
  for (int row = 0; row < 8; ++row) {
    for (int col = row % 2; col < 12; col += 2) {
      const b2Vec2 at(-2.53f + 0.46f * static_cast<float>(col),
                      4.25f - 0.9f * static_cast<float>(row));
      b2Body* b;
      switch ((row + col / 2) % 3) {
        case 0:
          b = box(at, {0.21f, 0.21f}, b2_kinematicBody);
          break;
        case 1:
          b = box(at, {0.15f, 0.15f}, b2_kinematicBody, 45.0f);
          break;
        default:
          b = circle(at, 0.21f, b2_kinematicBody);
      }
      b->SetLinearVelocity({0.0f, -0.2f});
      shapes.push_back(b);
    }
  }

  constexpr int kOwned = 200;
  int stock = kOwned;
  int fireTimer = 0;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> aim(0.2f, std::numbers::pi_v<float> - 0.2f);
  int homeComings = 0;
  std::vector<BallSolver::BallId> inFlight;
  constexpr int kSteps = 10 * 60 * 50;
  for (int s = 0; s < kSteps; ++s) {
    for (b2Body* b : shapes)
      if (b->GetPosition().y < -2.95f)
        b->SetTransform(b->GetPosition() + b2Vec2(0.0f, 7.2f), b->GetAngle());
    if (stock > 0 && ++fireTimer >= 2) {
      fireTimer = 0;
      const float a = aim(rng);
      const float speed = (s / 3000) % 2 ? 15.0f : 7.5f;
      inFlight.push_back(
          solver.add({0.0f, -3.9f}, {speed * std::cos(a), speed * std::sin(a)}, kRadius));
      --stock;
    }
    step();
    for (const auto& c : solver.contacts()) {
      if (c.fixture->GetBody() != collector) continue;
      solver.remove(c.ball);
      std::erase(inFlight, c.ball);
      ++stock;
      ++homeComings;
    }
    for (auto id : inFlight) {
      const b2Vec2 p = solver.position(id);
      ASSERT_TRUE(std::fabs(p.x) <= 2.8f - kRadius + 1e-4f && p.y <= 4.7f - kRadius + 1e-4f &&
                  p.y >= -4.6f + kRadius - 1e-4f)
          << "ball " << id << " escaped to " << p.x << "," << p.y << " at step " << s;
      ASSERT_GE(SolidClearance::of(world, p, kRadius), -1e-4f)
          << "ball " << id << " inside a shape at " << p.x << "," << p.y << " at step " << s;
    }
    ASSERT_EQ(stock + static_cast<int>(inFlight.size()), kOwned);
  }
  EXPECT_EQ(solver.count(), static_cast<int>(inFlight.size()));
  EXPECT_GT(homeComings, 10 * kOwned);
}

}  // namespace
