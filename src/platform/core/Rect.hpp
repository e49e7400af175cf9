#pragma once

#include "platform/core/Vec2.hpp"

namespace platform {

// An axis-aligned rectangle by its centre and its full size, in the units of
// whoever holds it (canvas pixels for widgets, world units for bodies).
struct Rect {
  Vec2 center;
  Vec2 size;
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
