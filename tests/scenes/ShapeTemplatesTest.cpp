#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

// Every shape is solid to the balls, the round ones (outlines of many points)
// too: the point under its label, well inside it, is inside one of its
// fixtures, so a ball found there is pushed out rather than left bouncing
// inside a hollow outline.
TEST(ShapeTemplates, EveryShapeIsSolid) {
  GameHarness h;
  for (const char* key : {"Square", "SquareMoney", "Circle", "normalCircle", "Diamond", "Pentagon",
                          "Hexagon", "Triangle1", "Triangle2", "Triangle3", "Triangle4",
                          "LargeSquare", "LargeCircle", "powerBall", "freeze", "speed"}) {
    SCOPED_TRACE(key);
    platform::GameObject* t = scenes::ShapeTemplates::get(h.engine.templates(), key);
    ASSERT_NE(t, nullptr);
    platform::GameObject& shape = h.engine.instantiate(*t);
    shape.setPosition({0.5f, 1.0f, 0.0f});
    h.frames(2);
    const platform::Vec3 at = shape.find("ShapeText")->position();
    int fixtures = 0;
    bool inside = false;
    for (b2Body* b = h.engine.physics().world().GetBodyList(); b; b = b->GetNext())
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        inside = inside || f->TestPoint({at.x, at.y});
      }
    EXPECT_GT(fixtures, 0);
    EXPECT_TRUE(inside);
    h.engine.destroy(shape);
    h.frames(1);
  }
}
