/*
 * Checks how a Trail feeds the LineRenderer on the same object. Each test sets the trail's limits,
 * moves the object and runs engine frames, then reads the points the line holds, newest first. The
 * position is set before the frame runs, so the frame samples the new place.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/Trail.hpp"

using platform::Engine;
using platform::GameObject;

namespace {

// An object with a trail, moved one unit along x each frame.
class TrailScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().registerScene(0, [](Engine&) {});
    engine.loadSceneNow(0);
    object = &engine.createObject("ball");
    line = &object->addComponent<platform::LineRenderer>();
    trail = &object->addComponent<platform::Trail>();
  }
  void frameAt(float x, float dt = 0.02f) {
    object->setPosition({x, 0.0f, 0.0f});
    engine.frame(dt);
  }

  Engine engine;
  GameObject* object = nullptr;
  platform::LineRenderer* line = nullptr;
  platform::Trail* trail = nullptr;
};

}  // namespace

TEST_F(TrailScene, KeepsTheNewestPointsFirstUpToMaxPoints) {
  trail->seconds = 10.0f;
  trail->maxPoints = 4;
  for (int i = 1; i <= 9; ++i) frameAt(static_cast<float>(i));
  ASSERT_EQ(line->points.size(), 4u);
  // World positions stay behind as the object moves; points relative to it would travel along with
  // it.
  EXPECT_TRUE(line->worldSpace);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(line->points[i].x, 9.0f - i) << i;
}

TEST_F(TrailScene, DropsPointsOlderThanItsSecondsButKeepsTwo) {
  trail->seconds = 0.05f;
  trail->maxPoints = 8;
  for (int i = 1; i <= 6; ++i) frameAt(static_cast<float>(i));
  // 0.02 s apart: the samples of the last 0.05 s, and the one just older.
  ASSERT_EQ(line->points.size(), 3u);
  // x = 6, 5 and 4 are 0, 0.02 and 0.04 s old; x = 3, at 0.06 s, is gone.
  EXPECT_EQ(line->points[0].x, 6.0f);
  EXPECT_EQ(line->points[2].x, 4.0f);
  // No older sample is young enough now, yet two points stay, the fewest that make a segment.
  trail->seconds = 0.0f;
  frameAt(7.0f);
  EXPECT_EQ(line->points.size(), 2u);
}

TEST_F(TrailScene, AFrozenClockMovesTheNewestPointOnly) {
  trail->seconds = 10.0f;
  for (int i = 1; i <= 3; ++i) frameAt(static_cast<float>(i));
  engine.time().setTimeScale(0.0f);
  frameAt(20.0f);
  frameAt(30.0f);
  ASSERT_EQ(line->points.size(), 3u);
  EXPECT_EQ(line->points[0].x, 30.0f);
  // The newest point went from 3 to 20 to 30 without a new one being added, so 2 still follows it.
  EXPECT_EQ(line->points[1].x, 2.0f);
}

TEST_F(TrailScene, SamplesNothingWhileNothingDraws) {
  engine.setDrawing(false);
  for (int i = 1; i <= 3; ++i) frameAt(static_cast<float>(i));
  EXPECT_TRUE(line->points.empty());
  engine.setDrawing(true);
  frameAt(4.0f);
  EXPECT_EQ(line->points.size(), 1u);
}
