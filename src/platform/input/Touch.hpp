#pragma once

#include "platform/core/Vec2.hpp"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen; position in window pixels, origin bottom left.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

}  // namespace platform
