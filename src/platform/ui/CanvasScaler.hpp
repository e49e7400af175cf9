#pragma once

#include "platform/core/Vec2.hpp"

namespace platform {

// Maps the 540 x 960 reference canvas onto a window of any size, keeping its
// aspect: the canvas is scaled to fit and centred.
class CanvasScaler {
 public:
  static constexpr Vec2 kReference{540.0f, 960.0f};
  static float scale(Vec2 window);
  // Window pixels (origin bottom left) of the canvas origin.
  static Vec2 offset(Vec2 window);
  static Vec2 windowToCanvas(Vec2 windowPixels, Vec2 window);
  static Vec2 canvasToWindow(Vec2 canvasPixels, Vec2 window);
};

}  // namespace platform
