#pragma once

#include <string>
#include <vector>

#include "platform/core/Vec2.hpp"

namespace platform {

// A procedural picture: a convex outline in local units of the object (its
// scale applies), drawn filled. Circles are outlines with many points.
struct Sprite {
  enum class Kind { Polygon, Circle, RoundedBox };
  std::string name;
  Kind kind = Kind::Polygon;
  // Convex outline, counter-clockwise, centred on the origin (Polygon).
  std::vector<Vec2> points;
  // Circle: radius. RoundedBox: half extents in size, corner radius here.
  float radius = 0.5f;
  Vec2 size{1.0f, 1.0f};
  // Drawn darker inside a border of this width (0: flat), for a crisp edge.
  float border = 0.0f;

  static Sprite polygon(std::string name, std::vector<Vec2> points, float border = 0.0f);
  // Regular polygon with n corners on a circle of the given radius; the first
  // corner points at angleDegrees.
  static Sprite regular(std::string name, int corners, float radius, float angleDegrees,
                        float border = 0.0f);
  static Sprite circle(std::string name, float radius, float border = 0.0f);
  static Sprite roundedBox(std::string name, Vec2 size, float cornerRadius, float border = 0.0f);
  // The outline as a polygon (circles and rounded boxes tessellated).
  std::vector<Vec2> outline() const;
  // The same into out (replaced), which keeps its capacity.
  void outline(std::vector<Vec2>& out) const;
};

}  // namespace platform
