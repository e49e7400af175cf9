#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "platform/physics/BallSolver.hpp"
#include "platform/physics/ShapeMover.hpp"

using platform::BallSolver;
using platform::ShapeMover;

namespace {

// The tree box Box2D keeps for a body's first fixture.
b2AABB treeBox(const b2World& world, const b2Body& body) {
  const b2Fixture* f = body.GetFixtureList();
  // The proxy record starts with the fixture's box (see ShapeMover).
  const int id = reinterpret_cast<const b2FixtureProxy*>(&f->GetAABB(0))->proxyId;
  return world.GetContactManager().m_broadPhase.GetFatAABB(id);
}

bool same(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound == b.lowerBound && a.upperBound == b.upperBound;
}

}  // namespace

// Shapes slid down by their transforms, as the game descends them: every
// step each is exactly where it was put, the broad-phase still finds it
// there, and a swept ball meets its face where it now stands, also after
// it was put back at the top in one jump.
TEST(ShapeMover, MovedShapesAreWhereTheyWerePutForTheBalls) {
  b2World world(b2Vec2(0.0f, 0.0f));
  BallSolver solver(world);
  std::vector<b2Body*> shapes;
  for (int i = 0; i < 12; ++i) {
    b2BodyDef bd;
    bd.type = b2_kinematicBody;
    bd.allowSleep = true;
    bd.awake = false;
    bd.position.Set(-2.53f + 0.46f * static_cast<float>(i), 2.0f);
    b2Body* b = world.CreateBody(&bd);
    b2PolygonShape s;
    s.SetAsBox(0.21f, 0.21f);
    b->CreateFixture(&s, 0.0f);
    shapes.push_back(b);
  }
  for (int step = 0; step < 400; ++step) {
    const float dy = step == 300 ? 1.5f : -0.004f;
    for (b2Body* b : shapes) ShapeMover::moveTo(*b, b->GetPosition() + b2Vec2(0.0f, dy), 0.0f);
    world.Step(0.02f, 8, 3);
    for (b2Body* b : shapes) {
      const b2Fixture* f = b->GetFixtureList();
      const b2AABB& box = f->GetAABB(0);
      // Box2D pads a polygon's box by its skin.
      ASSERT_NEAR(box.lowerBound.y, b->GetPosition().y - 0.21f - b2_polygonRadius, 1e-4f)
          << "step " << step;
    }
    b2Body* probe = shapes[static_cast<std::size_t>(step) % shapes.size()];
    BallSolver::Hit hit;
    const b2Vec2 from(probe->GetPosition().x, -3.0f);
    ASSERT_TRUE(solver.castCircle(from, {0.0f, 8.0f}, 0.09f, {}, hit)) << "step " << step;
    EXPECT_EQ(hit.fixture->GetBody(), probe);
    EXPECT_NEAR(hit.centre.y, probe->GetPosition().y - 0.21f - 0.09f,
                2.0f * BallSolver::kContactGap);
  }
}

// A full field moved as one, down, standing, then back up: once the boxes
// Box2D made all at once have first expired, a step renews only a few of
// them, also where the field stops or turns, and every box still holds its
// shape.
TEST(ShapeMover, AFieldMovingAsOneRenewsAFewBoxesAStep) {
  b2World world(b2Vec2(0.0f, 0.0f));
  std::vector<b2Body*> shapes;
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 12; ++col) {
      b2BodyDef bd;
      bd.type = b2_kinematicBody;
      bd.allowSleep = true;
      bd.awake = false;
      bd.position.Set(-2.53f + 0.46f * static_cast<float>(col),
                      4.25f - 0.45f * static_cast<float>(row));
      b2Body* b = world.CreateBody(&bd);
      b2PolygonShape s;
      s.SetAsBox(0.21f, 0.21f);
      b->CreateFixture(&s, 0.0f);
      shapes.push_back(b);
    }
  }
  // Box2D's own margin lets the first renewals come all at once, by step 25.
  constexpr int kFirstRenewals = 30;
  // A few more than the field's share a step of a lattice line apart.
  constexpr int kMostAStep = 16;
  std::vector<b2AABB> before(shapes.size());
  int most = 0, mostAt = 0;
  for (int step = 0; step < 600; ++step) {
    const float dy = step < 250 ? -0.004f : step < 300 ? 0.0f : 0.004f;
    for (std::size_t i = 0; i < shapes.size(); ++i) before[i] = treeBox(world, *shapes[i]);
    for (b2Body* b : shapes) ShapeMover::moveTo(*b, b->GetPosition() + b2Vec2(0.0f, dy), 0.0f);
    world.Step(0.02f, 8, 3);
    int renewed = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const b2AABB now = treeBox(world, *shapes[i]);
      ASSERT_TRUE(now.Contains(shapes[i]->GetFixtureList()->GetAABB(0))) << "step " << step;
      renewed += !same(now, before[i]);
    }
    if (step >= kFirstRenewals && renewed > most) most = renewed, mostAt = step;
  }
  EXPECT_LE(most, kMostAStep) << "at step " << mostAt;
}
