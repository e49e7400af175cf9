/*
 * Checks the corner lists that ConvexOutline computes, with no window or renderer involved.
 * Polygons are shrunk by a distance and compared corner by corner, in order, and circles are
 * checked for how many corners they get at a given size on screen.
 */
#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/ConvexOutline.hpp"

using platform::Vec2;
using platform::sdl::ConvexOutline;

namespace {

void expectNear(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const char* what) {
  // The sizes must match before the loop indexes both lists. A failure here leaves only this
  // helper, so the calling test goes on with its next outline.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << what << " corner " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << what << " corner " << i;
  }
}

}  // namespace

TEST(ConvexOutline, InsetMovesEveryEdgeInwardByTheDistanceInEitherWinding) {
  const std::vector<Vec2> ccw{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  const std::vector<Vec2> cw{{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
  expectNear(ConvexOutline::inset(ccw, 0.5f),
             {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}, {-1.5f, 1.5f}}, "counter-clockwise");
  expectNear(ConvexOutline::inset(cw, 0.5f),
             {{-1.5f, -1.5f}, {-1.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, -1.5f}},
             "clockwise (after a y flip)");
  // A diamond's corners move along the diagonals by distance * sqrt(2).
  const std::vector<Vec2> diamond{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // About 0.1414, so the corner at (1, 0) lands near (0.8586, 0).
  const float d = 0.1f * 1.41421356f;
  expectNear(ConvexOutline::inset(diamond, 0.1f),
             {{1 - d, 0}, {0, 1 - d}, {-1 + d, 0}, {0, -1 + d}}, "diamond");
}

TEST(ConvexOutline, InsetNeverTurnsAPolygonInsideOut) {
  const std::vector<Vec2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Unlimited, the left edge would go from -1 to 4 and the right one from 1 to -4, swapping sides.
  const auto in = ConvexOutline::inset(square, 5.0f);  // wider than the square
  for (const Vec2 p : in) {
    EXPECT_GT(p.x * p.x + p.y * p.y, 0.0f);
    EXPECT_LT(std::abs(p.x), 1.0f);
  }
  EXPECT_LT(in[0].x, in[1].x) << "winding kept";
  const std::vector<Vec2> line{{0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(ConvexOutline::inset(line, 0.1f), line) << "no area: left as it is";
}

TEST(ConvexOutline, CirclesGetMoreCornersAsTheyGrowOnScreen) {
  EXPECT_GE(ConvexOutline::circleSegments(3.0f), 12);
  EXPECT_LT(ConvexOutline::circleSegments(5.0f), ConvexOutline::circleSegments(60.0f));
  EXPECT_LE(ConvexOutline::circleSegments(5000.0f), 96);
  // The 60 picks the number of corners; the circle's own radius of 2 only sets how far they lie
  // from the centre.
  const auto pts = ConvexOutline::of(platform::Sprite::circle("c", 2.0f), 60.0f);
  EXPECT_EQ(static_cast<int>(pts.size()), ConvexOutline::circleSegments(60.0f));
  for (const Vec2 p : pts) EXPECT_NEAR(p.length(), 2.0f, 1e-4f);
}

#endif  // SHAPEFALL_HAS_SDL
