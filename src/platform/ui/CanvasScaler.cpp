/*
 * Scales by the tighter axis and splits the leftover space evenly; both conversions use the same
 * scale and offset, so one undoes the other.
 */
#include "platform/ui/CanvasScaler.hpp"

#include <algorithm>

namespace platform {

float CanvasScaler::scale() const {
  if (reference_.x <= 0.0f || reference_.y <= 0.0f) return 1.0f;
  // 100x100 in a 300x200 window gives min(3, 2) = 2; the floor keeps windowToCanvas from dividing
  // by zero when the window is empty.
  return std::max(1e-6f, std::min(window_.x / reference_.x, window_.y / reference_.y));
}

Vec2 CanvasScaler::offset() const {
  if (reference_.x <= 0.0f || reference_.y <= 0.0f) return {};
  const float s = scale();
  return {(window_.x - reference_.x * s) * 0.5f, (window_.y - reference_.y * s) * 0.5f};
}

Vec2 CanvasScaler::windowToCanvas(Vec2 p) const {
  const float s = scale();
  const Vec2 o = offset();
  return {(p.x - o.x) / s, (p.y - o.y) / s};
}

Vec2 CanvasScaler::canvasToWindow(Vec2 p) const {
  const float s = scale();
  const Vec2 o = offset();
  return {o.x + p.x * s, o.y + p.y * s};
}

}  // namespace platform
