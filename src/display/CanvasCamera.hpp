#pragma once

#include "platform/Component.hpp"

namespace game {

// Keeps the Camera on the same object on the widgets' canvas: its viewport is
// the letterboxed 9:16 rectangle the canvas fills, so world-space sprites and
// text line up with widgets at any window size. Pages that mix both (a price
// drawn in world space on a card laid out in canvas pixels) carry it; the
// window outside the rectangle is left to a camera drawn before this one.
class CanvasCamera : public platform::ComponentBase<CanvasCamera> {
 public:
  void start() override;
  // Every frame, so a resized window keeps the alignment.
  void update() override;

 private:
  void fit();
};

}  // namespace game
