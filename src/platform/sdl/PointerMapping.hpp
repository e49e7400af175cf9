#pragma once

#include "platform/core/Vec2.hpp"

namespace platform::sdl {

// SDL reports the mouse in window points with the origin top left, and
// fingers as fractions 0..1 of the window. Input wants drawable pixels with
// the origin bottom left. On a high-DPI screen a point is several pixels.
class PointerMapping {
 public:
  PointerMapping(Vec2 windowPoints, Vec2 outputPixels)
      : window_(windowPoints), output_(outputPixels) {}
  Vec2 fromWindowPoints(float x, float y) const;
  Vec2 fromNormalized(float x, float y) const;

 private:
  Vec2 window_;
  Vec2 output_;
};

}  // namespace platform::sdl
