#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/core/SimMath.hpp"

using platform::SimMath;

namespace {

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

}  // namespace

// Box2D turns a body's angle into its rotation inside its own compiled code
// (b2Body::SetTransform, and every step's b2Sweep) and in b2_math.h's inline
// b2Rot: all of it must use the simulation's trigonometry, not the C
// library's, whose bits differ between builds (the C library here disagrees
// with SimMath on about one argument in seventy).
TEST(Box2DMath, BodyRotationsUseTheSimulationsTrigonometry) {
  b2World world(b2Vec2(0.0f, 0.0f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const float angle = -7.0f + 14.0f * static_cast<float>(state >> 40) / 16777216.0f;
    body->SetTransform(b2Vec2(0.0f, 0.0f), angle);
    const b2Rot& q = body->GetTransform().q;
    ASSERT_EQ(bits(q.s), bits(SimMath::sin(angle))) << "Box2D's sine of " << angle;
    ASSERT_EQ(bits(q.c), bits(SimMath::cos(angle))) << "Box2D's cosine of " << angle;
    const b2Rot inlined(angle);
    ASSERT_EQ(bits(inlined.s), bits(q.s)) << angle;
    ASSERT_EQ(bits(inlined.GetAngle()), bits(SimMath::atan2(q.s, q.c))) << angle;
  }
}
