#include <gtest/gtest.h>

#include "platform/ui/CanvasScaler.hpp"

using platform::CanvasScaler;
using platform::Vec2;

// Each row: the application's canvas, a window, and where two canvas points
// land in it. The round trip back to the canvas must give the points again.
TEST(CanvasScaler, FitsTheCanvasIntoAnyWindowKeepingItsAspect) {
  struct Case {
    const char* why;
    Vec2 reference, window;
    float scale;
    Vec2 origin, corner;  // window pixels of canvas (0, 0) and of the far corner
  };
  const Case cases[] = {
      {"the window is the canvas", {540, 960}, {540, 960}, 1.0f, {0, 0}, {540, 960}},
      {"twice the size, no bars", {540, 960}, {1080, 1920}, 2.0f, {0, 0}, {1080, 1920}},
      {"a wide window: bars left and right", {540, 960}, {1920, 960}, 1.0f, {690, 0}, {1230, 960}},
      {"a tall window: bars above and below", {540, 960}, {540, 1200}, 1.0f, {0, 120}, {540, 1080}},
      {"no canvas of its own: window pixels", {0, 0}, {800, 600}, 1.0f, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CanvasScaler s(c.reference, c.window);
    EXPECT_FLOAT_EQ(s.scale(), c.scale);
    EXPECT_EQ(s.canvasToWindow({0, 0}), c.origin);
    EXPECT_EQ(s.canvasToWindow(c.reference), c.corner);
    const Vec2 p{123.0f, 456.0f};
    const Vec2 back = s.windowToCanvas(s.canvasToWindow(p));
    EXPECT_FLOAT_EQ(back.x, p.x);
    EXPECT_FLOAT_EQ(back.y, p.y);
  }
}
