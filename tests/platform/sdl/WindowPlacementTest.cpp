#include <gtest/gtest.h>

#include "platform/sdl/WindowPlacement.hpp"

namespace platform::sdl {
namespace {

using R = WindowPlacement::Rect;

// The 540 x 960 window on screens of every shape: all of it and its title
// bar inside the usable area, its aspect kept, never larger than asked.
TEST(WindowPlacement, TheWindowAndItsTitleBarFitTheUsableArea) {
  struct Case {
    const char* screen;
    R usable;
    WindowPlacement::Borders frame;
    R want;
  };
  const Case cases[] = {
      // 1366 x 768 with a 28-point panel at the top: scaled to 397 x 706.
      {"laptop", {0, 28, 1366, 740}, {34, 0, 0, 0}, {484, 62, 397, 706}},
      // Room to spare: the asked size, centred below the title bar.
      {"full hd", {0, 0, 1920, 1040}, {32, 0, 0, 0}, {690, 56, 540, 960}},
      // A second monitor to the right, with side borders.
      {"right monitor", {1920, 0, 1280, 1024}, {30, 4, 4, 4}, {2290, 45, 540, 960}},
      // Landscape and short: height decides.
      {"tiny", {0, 0, 800, 600}, {32, 0, 0, 0}, {240, 32, 319, 568}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const R r = WindowPlacement::fit(540, 960, c.usable, c.frame);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
    EXPECT_GE(r.y - c.frame.top, c.usable.y);
    EXPECT_LE(r.y + r.h + c.frame.bottom, c.usable.y + c.usable.h);
    EXPECT_GE(r.x - c.frame.left, c.usable.x);
    EXPECT_LE(r.x + r.w + c.frame.right, c.usable.x + c.usable.w);
  }
}

}  // namespace
}  // namespace platform::sdl
