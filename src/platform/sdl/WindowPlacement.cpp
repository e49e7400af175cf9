/*
 * Shrinks and centres a client rectangle within the usable area left after the frame's borders.
 */
#include "platform/sdl/WindowPlacement.hpp"

#include <algorithm>

namespace platform::sdl {

WindowPlacement::Rect WindowPlacement::fit(int width, int height, Rect usable, Borders borders) {
  const int roomW = std::max(1, usable.w - borders.left - borders.right);
  const int roomH = std::max(1, usable.h - borders.top - borders.bottom);
  // The tighter axis wins: 2000x1000 in a 1000x800 room gives min(1, 0.5, 0.8) = 0.5, so 1000x500,
  // centred 150 down.
  const double scale = std::min({1.0, static_cast<double>(roomW) / std::max(1, width),
                                 static_cast<double>(roomH) / std::max(1, height)});
  Rect r;
  r.w = std::max(1, static_cast<int>(width * scale));
  r.h = std::max(1, static_cast<int>(height * scale));
  r.x = usable.x + borders.left + (roomW - r.w) / 2;
  r.y = usable.y + borders.top + (roomH - r.h) / 2;
  return r;
}

}  // namespace platform::sdl
