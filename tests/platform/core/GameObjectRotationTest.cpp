#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/GameObject.hpp"

using platform::GameObject;
using platform::Vec2;

namespace {

float degreesOf(Vec2 d) { return std::atan2(d.y, d.x) * (180.0f / std::numbers::pi_v<float>); }

}  // namespace

// setRotationAlong must read back exactly as setRotation(atan2) would, since
// seeded runs and their replays compare float for float.
TEST(GameObjectRotation, AlongADirectionReadsAsTheArcTangentInDegrees) {
  struct Row {
    const char* what;
    Vec2 direction;
    bool underParent;  // turned 30 degrees
  };
  const Row rows[] = {
      {"up", {0.0f, 1.0f}, false},
      {"a short step down and left", {-0.0123f, -0.0456f}, false},
      {"still: zero", {0.0f, 0.0f}, false},
      {"under a turned parent", {1.0f, 1.0f}, true},
  };
  for (const Row& r : rows) {
    // Two alike objects, one turned by the angle, one along the direction.
    GameObject parents[2], roots[2];
    GameObject* objects[2] = {&roots[0], &roots[1]};
    if (r.underParent) {
      for (int i = 0; i < 2; ++i) {
        objects[i] = &parents[i].addChild(std::make_unique<GameObject>("o"));
        parents[i].setRotation(30.0f);
      }
    }
    GameObject& byAngle = *objects[0];
    GameObject& along = *objects[1];
    byAngle.setRotation(degreesOf(r.direction));
    along.clearTransformChanged();
    along.setRotationAlong(r.direction);
    EXPECT_TRUE(along.transformChanged()) << r.what;
    EXPECT_EQ(along.rotation(), byAngle.rotation()) << r.what;
    EXPECT_EQ(along.clone()->rotation(), byAngle.clone()->rotation()) << r.what << " (copy)";
  }
}

TEST(GameObjectRotation, ALaterWriteWinsOverAPendingDirection) {
  GameObject o;
  o.setRotationAlong({0.0f, 1.0f});
  o.setRotation(12.5f);
  EXPECT_EQ(o.rotation(), 12.5f);
  o.setRotationAlong({-1.0f, 0.0f});
  EXPECT_EQ(o.rotation(), 180.0f);
  // Physics moving a ball keeps its rotation.
  o.setPositionFromPhysics({1.0f, 2.0f, 0.0f});
  EXPECT_EQ(o.rotation(), 180.0f);
}
