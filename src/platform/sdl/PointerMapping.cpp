/*
 * Scales positions to output pixels and flips y: with an 800 by 600 window and a 1600 by 1200
 * output, window point (100, 50) becomes (200, 1100).
 */
#include "platform/sdl/PointerMapping.hpp"

namespace platform::sdl {

Vec2 PointerMapping::fromWindowPoints(float x, float y) const {
  // A window axis of size 0 keeps a scale of 1 instead of dividing by zero.
  const float sx = window_.x > 0.0f ? output_.x / window_.x : 1.0f;
  const float sy = window_.y > 0.0f ? output_.y / window_.y : 1.0f;
  return {x * sx, output_.y - y * sy};
}

Vec2 PointerMapping::fromNormalized(float x, float y) const {
  return {x * output_.x, output_.y - y * output_.y};
}

}  // namespace platform::sdl
