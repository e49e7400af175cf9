#pragma once

#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/render/Sprite.hpp"

namespace platform::sdl {

// Outlines of sprites for drawing, and the inner edge of a border ring.
// Pure geometry; no SDL.
class ConvexOutline {
 public:
  // The sprite's outline in its local units. Circles get enough corners for
  // their size on screen: radiusPixels is the drawn radius (0: a default).
  static std::vector<Vec2> of(const Sprite& sprite, float radiusPixels);
  // The same into out (replaced), which keeps its capacity: no allocation
  // once it has held as many points.
  static void of(const Sprite& sprite, float radiusPixels, std::vector<Vec2>& out);
  // Corners for a circle of this radius in pixels: few for a ball, many for a
  // big disc, so the rim never shows flats.
  static int circleSegments(float radiusPixels);
  // A circle of this radius with this many corners into out (replaced).
  static void circle(int corners, float radius, std::vector<Vec2>& out);
  // The convex polygon moved inward by distance along every edge normal
  // (either winding). The distance is clamped to keep the result a proper
  // polygon: at most 45 % of the distance from the centroid to the nearest edge.
  static std::vector<Vec2> inset(const std::vector<Vec2>& convex, float distance);
  // The same into out (replaced; not convex itself).
  static void inset(const std::vector<Vec2>& convex, float distance, std::vector<Vec2>& out);
};

}  // namespace platform::sdl
