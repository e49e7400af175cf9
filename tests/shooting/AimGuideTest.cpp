#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.hpp"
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
  const float a = h.engine.find("aimLine")->rotation() * 3.14159265f / 180.0f;
  const platform::Vec2 stub{line->points[2].x - line->points[1].x,
                            line->points[2].y - line->points[1].y};
  EXPECT_GT(stub.x * std::cos(a) - stub.y * std::sin(a), 0.0f);
  EXPECT_GT(stub.x * std::sin(a) + stub.y * std::cos(a), 0.0f);

  // Below the band, left of centre: the shooter aims at (-1, -3.4), and the
  // guide with it.
  pointAt(h, {-0.5f, -4.5f, 0.0f});
  h.frames(2);
  const float clamped = std::atan2(-3.4f - (-3.9f), -1.0f) * 180.0f / 3.14159265f;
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
