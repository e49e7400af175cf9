#pragma once

#include <vector>

#include "platform/core/Vec2.hpp"
#include "platform/input/Keys.hpp"
#include "platform/input/Touch.hpp"

namespace platform {

// Everything the game can read from Input in one frame. A replay stores one
// per frame and plays it back in place of the live events, so a replay does
// not depend on how the backend's events were turned into touches.
struct InputFrame {
  std::vector<Touch> touches;
  Vec2 pointer;  // window pixels, origin bottom left
  bool primaryBegan = false;
  bool primaryDown = false;
  bool primaryReleased = false;
  bool back = false;
  Keys::Frame keys;
};

}  // namespace platform
