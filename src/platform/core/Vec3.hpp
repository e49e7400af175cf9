#pragma once

#include "platform/core/Vec2.hpp"

namespace platform {

// A 3-vector of floats in world units; z is depth (the field is at z = 0).
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  bool operator==(const Vec3&) const = default;
  Vec2 xy() const { return {x, y}; }
};

}  // namespace platform
