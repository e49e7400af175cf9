#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>

#include "platform/sdl/FingerSlots.hpp"
#include "platform/sdl/PointerMapping.hpp"

using platform::Vec2;
using platform::sdl::FingerSlots;
using platform::sdl::PointerMapping;

TEST(PointerMapping, WindowPointsAndTouchFractionsBecomeBottomLeftDrawablePixels) {
  struct Case {
    const char* what;
    bool finger;  // else the mouse, in window points
    Vec2 output;  // drawable pixels of a 540 x 960 point window
    Vec2 in, want;
  };
  const Case cases[] = {
      {"mouse at the top left", false, {540, 960}, {0, 0}, {0, 960}},
      {"mouse at the bottom right", false, {540, 960}, {540, 960}, {540, 0}},
      {"mouse on high DPI: a point is two pixels", false, {1080, 1920}, {100, 200}, {200, 1520}},
      {"finger at a fraction of the window", true, {1080, 1920}, {0.25f, 0.75f}, {270, 480}},
      {"finger at the top edge", true, {540, 960}, {0.5f, 0.0f}, {270, 960}},
  };
  for (const Case& c : cases) {
    const PointerMapping m({540, 960}, c.output);
    const Vec2 got =
        c.finger ? m.fromNormalized(c.in.x, c.in.y) : m.fromWindowPoints(c.in.x, c.in.y);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(FingerSlots, FingersGetTheLowestFreeSmallIdAndKeepItUntilTheyLift) {
  FingerSlots slots;
  EXPECT_EQ(slots.press(9000000001LL), 0);
  EXPECT_EQ(slots.press(42), 1);
  EXPECT_EQ(slots.press(9000000001LL), 0) << "a repeated press keeps its slot";
  EXPECT_EQ(slots.find(42), 1);
  EXPECT_EQ(slots.release(9000000001LL), 0);
  EXPECT_EQ(slots.find(9000000001LL), -1);
  EXPECT_EQ(slots.press(7), 0) << "the freed slot is reused";
  EXPECT_EQ(slots.press(8), 2);
  EXPECT_EQ(slots.release(12345), -1) << "a finger that never went down";
}

#endif  // SHAPEFALL_HAS_SDL
