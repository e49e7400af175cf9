/*
 * Fills in the fields that a sprite's kind uses, leaves the others at their defaults, and turns
 * any sprite into a list of outline points. A regular shape stores its finished corners, while
 * circles and rounded boxes keep only their measurements and get their points computed afresh at
 * each outline call. The computed points run counter-clockwise.
 */
#include "platform/render/Sprite.hpp"

#include <cmath>
#include <numbers>

namespace platform {

Sprite Sprite::polygon(std::string name, std::vector<Vec2> points, float border) {
  Sprite s;
  s.name = std::move(name);
  s.kind = Kind::Polygon;
  s.points = std::move(points);
  s.border = border;
  return s;
}

Sprite Sprite::regular(std::string name, int corners, float radius, float angleDegrees,
                       float border) {
  std::vector<Vec2> pts;
  for (int i = 0; i < corners; ++i) {
    // Corner i lies i / corners of a turn past the first: 4 corners from 45 degrees fall at 45,
    // 135, 225 and 315.
    const float a = (angleDegrees + 360.0f * i / corners) * std::numbers::pi_v<float> / 180.0f;
    pts.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return polygon(std::move(name), std::move(pts), border);
}

Sprite Sprite::circle(std::string name, float radius, float border) {
  Sprite s;
  s.name = std::move(name);
  s.kind = Kind::Circle;
  s.radius = radius;
  s.border = border;
  return s;
}

Sprite Sprite::roundedBox(std::string name, Vec2 size, float cornerRadius, float border) {
  Sprite s;
  s.name = std::move(name);
  s.kind = Kind::RoundedBox;
  s.size = size;
  s.radius = cornerRadius;
  s.border = border;
  return s;
}

std::vector<Vec2> Sprite::outline() const {
  std::vector<Vec2> pts;
  outline(pts);
  return pts;
}

void Sprite::outline(std::vector<Vec2>& out) const {
  out.clear();
  switch (kind) {
    case Kind::Polygon:
      out.assign(points.begin(), points.end());
      return;
    case Kind::Circle: {
      const int n = 32;
      for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * i / n;
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
      }
      return;
    }
    case Kind::RoundedBox: {
      const float hx = size.x * 0.5f, hy = size.y * 0.5f;
      // The corner radius stops at half the shorter side, or the arc centres would cross over: a 1
      // by 0.4 box asking for 0.3 gets 0.2.
      const float r = std::fmin(radius, std::fmin(hx, hy));
      const Vec2 centres[4] = {
          {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}, {hx - r, -hy + r}};
      const int perCorner = 6;
      for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= perCorner; ++i) {
          // Each corner sweeps its own quarter turn with both ends included, which makes 28
          // points. The straight sides need no points of their own: they join one arc's end to the
          // next arc's start.
          const float a = (c * 90.0f + 90.0f * i / perCorner) * std::numbers::pi_v<float> / 180.0f;
          out.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
      return;
    }
  }
}

}  // namespace platform
