#include <gtest/gtest.h>

#include "platform/core/Time.hpp"

using platform::Time;

TEST(Time, FixedStepsComeFromAnAccumulatorAndStallsAreCapped) {
  struct Case {
    float scale;
    float frame;
    int frames;
    int expectedSteps;
  } cases[] = {
      {1.0f, 1.0f / 60.0f, 60, 50},  // 1 s of 60 Hz frames: 50 steps
      {1.0f, 0.02f, 10, 10},         // one step per frame, no drift
      {0.5f, 0.02f, 10, 5},         {0.0f, 0.02f, 10, 0},
      {1.0f, 5.0f, 1, 5},  // a 5 s stall counts as 0.1 s
  };
  for (const Case& c : cases) {
    Time t;
    t.setTimeScale(c.scale);
    int steps = 0;
    for (int i = 0; i < c.frames; ++i) steps += t.beginFrame(c.frame);
    EXPECT_EQ(steps, c.expectedSteps) << "scale " << c.scale << " frame " << c.frame;
  }
}

TEST(Time, ClockIsTheSumOfScaledFrameTimes) {
  Time t;
  t.beginFrame(0.05f);
  t.setTimeScale(2.0f);
  t.beginFrame(0.05f);
  EXPECT_NEAR(t.time(), 0.15f, 1e-6f);
  EXPECT_NEAR(t.deltaTime(), 0.1f, 1e-6f);
  t.beginFrame(-1.0f);  // a counter that ran backwards gives a zero frame
  EXPECT_EQ(t.deltaTime(), 0.0f);
}
