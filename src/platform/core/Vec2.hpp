#pragma once

#include <cmath>

namespace platform {

// A 2-vector of floats: world units, or pixels where a name says so.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  // Unit vector in the same direction; a zero vector stays zero.
  Vec2 normalized() const {
    const float len = length();
    return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
  }
};

}  // namespace platform
