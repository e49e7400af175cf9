#pragma once

#include "platform/core/Vec2.hpp"

namespace platform {

// Maps a reference canvas (the application's layout size, in reference
// pixels) onto a window of any size, keeping its aspect: the canvas is scaled
// to fit and centred. A reference of zero size means no canvas of its own:
// canvas pixels are window pixels. Both sizes have their origin bottom left.
class CanvasScaler {
 public:
  CanvasScaler(Vec2 reference, Vec2 window) : reference_(reference), window_(window) {}

  Vec2 reference() const { return reference_; }
  Vec2 window() const { return window_; }
  // Window pixels per canvas pixel.
  float scale() const;
  // Window pixels (origin bottom left) of the canvas origin.
  Vec2 offset() const;
  Vec2 windowToCanvas(Vec2 windowPixels) const;
  Vec2 canvasToWindow(Vec2 canvasPixels) const;

 private:
  Vec2 reference_;
  Vec2 window_;
};

}  // namespace platform
