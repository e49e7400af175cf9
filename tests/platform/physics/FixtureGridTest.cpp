/*
 * Checks a grid of fixtures against a plain scan of the same Box2D world. One test builds several
 * scenes, rebuilds the grid once per scene, and compares random box queries with the scan entry by
 * entry, so order counts as well as content. The other moves a body between two rebuilds and
 * checks that queries follow it and obey the caller's filter. The grid is filled by rebuild, which
 * has to come after the bodies are placed and before the queries.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/physics/FixtureGrid.hpp"

using platform::FixtureGrid;

namespace {

using Entries = std::vector<FixtureGrid::Entry>;

// What the tree query and a test of each fixture's own box would answer, in
// the grid's listing order.
Entries bruteForce(const b2World& world, const b2AABB& box) {
  Entries out;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    // Disabling a body destroys its broad-phase proxies, so GetAABB has no box to return for its
    // fixtures; the skip must come before the inner loops.
    if (!b->IsEnabled()) continue;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
        if (b2TestOverlap(f->GetAABB(child), box))
          out.push_back({const_cast<b2Fixture*>(f), child});
  }
  return out;
}

// Sizes are half extents, as SetAsBox takes them: {0.5, 6} gives a wall 1 wide and 12 high. The
// world owns the returned body.
b2Body* box(b2World& world, b2Vec2 at, b2Vec2 half, b2BodyType type = b2_staticBody) {
  b2BodyDef bd;
  bd.type = type;
  bd.position = at;
  b2Body* body = world.CreateBody(&bd);
  b2PolygonShape s;
  s.SetAsBox(half.x, half.y);
  body->CreateFixture(&s, 1.0f);
  return body;
}

}  // namespace

TEST(FixtureGrid, AnswersWhatEachFixturesOwnBoxOverlapsInListingOrder) {
  struct Row {
    const char* what;
    void (*build)(b2World&);
  };
  const Row rows[] = {
      {"empty world", [](b2World&) {}},
      {"a field of small shapes between walls",
       [](b2World& w) {
         box(w, {-3.3f, 0.0f}, {0.5f, 6.0f});
         box(w, {3.3f, 0.0f}, {0.5f, 6.0f});
         // Columns are 0.46 apart and shapes 0.42 wide, leaving gaps of 0.04, so small queries can
         // fall between neighbours or touch several.
         for (int row = 0; row < 16; ++row)
           for (int col = 0; col < 12; ++col)
             box(w, {-2.53f + 0.46f * col, 4.25f - 0.45f * row}, {0.21f, 0.21f}, b2_kinematicBody);
       }},
      {"far apart: coarse cells",
       [](b2World& w) {
         box(w, {-500.0f, -500.0f}, {1.0f, 1.0f});
         box(w, {500.0f, 500.0f}, {1.0f, 1.0f});
         box(w, {0.0f, 0.0f}, {0.1f, 0.1f});
       }},
      {"a chain of many children and a disabled body",
       [](b2World& w) {
         b2BodyDef bd;
         b2Body* b = w.CreateBody(&bd);
         b2Vec2 v[12];
         for (int i = 0; i < 12; ++i) v[i] = {-3.0f + 0.5f * i, (i % 2) ? 0.3f : -0.3f};
         b2ChainShape chain;
         // Twelve vertices make one fixture with 11 edge children, so entries must match on child
         // as well as fixture.
         chain.CreateChain(v, 12, v[0], v[11]);
         b->CreateFixture(&chain, 0.0f);
         box(w, {0.0f, 1.0f}, {0.5f, 0.5f})->SetEnabled(false);
       }},
  };
  // The generator is shared by all rows, so adding or reordering rows changes the queries of those
  // after it.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> at(-6.0f, 6.0f), size(0.0f, 1.5f);
  for (const Row& r : rows) {
    b2World world(b2Vec2(0.0f, 0.0f));
    r.build(world);
    FixtureGrid grid;
    grid.rebuild(world);
    for (int q = 0; q < 400; ++q) {
      b2AABB query;
      query.lowerBound = {at(rng), at(rng)};
      query.upperBound = query.lowerBound + b2Vec2(size(rng), size(rng));
      if (q == 0) query.upperBound = query.lowerBound + b2Vec2(1e30f, 1e30f);  // past every edge
      Entries got;
      grid.query(
          query, [](const b2Fixture&) { return true; }, got);
      const Entries want = bruteForce(world, query);
      // Stops the test on a size mismatch, which keeps want[i] below within bounds.
      ASSERT_EQ(got.size(), want.size()) << r.what << ", query " << q;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].fixture, want[i].fixture) << r.what << ", query " << q;
        EXPECT_EQ(got[i].child, want[i].child) << r.what << ", query " << q;
      }
    }
  }
}

TEST(FixtureGrid, SeesFixturesWhereTheyAreAtTheLastRebuild) {
  b2World world(b2Vec2(0.0f, 0.0f));
  b2Body* moving = box(world, {0.0f, 0.0f}, {0.2f, 0.2f}, b2_kinematicBody);
  FixtureGrid grid;
  grid.rebuild(world);
  moving->SetTransform({2.0f, 0.0f}, 0.0f);
  // This rebuild has to drop the entry around x = 0 as well as add the one around x = 2.
  grid.rebuild(world);
  b2AABB there{{1.9f, -0.1f}, {2.1f, 0.1f}}, before{{-0.1f, -0.1f}, {0.1f, 0.1f}};
  Entries got;
  grid.query(
      before, [](const b2Fixture&) { return true; }, got);
  EXPECT_TRUE(got.empty());
  grid.query(
      there, [](const b2Fixture&) { return true; }, got);
  EXPECT_EQ(got.size(), 1u);
  // The filter is the caller's.
  got.clear();
  grid.query(
      there, [](const b2Fixture&) { return false; }, got);
  EXPECT_TRUE(got.empty());
}
