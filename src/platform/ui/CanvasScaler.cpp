#include "platform/ui/CanvasScaler.hpp"

#include <algorithm>

namespace platform {

float CanvasScaler::scale(Vec2 window) {
  return std::max(1e-6f, std::min(window.x / kReference.x, window.y / kReference.y));
}

Vec2 CanvasScaler::offset(Vec2 window) {
  const float s = scale(window);
  return {(window.x - kReference.x * s) * 0.5f, (window.y - kReference.y * s) * 0.5f};
}

Vec2 CanvasScaler::windowToCanvas(Vec2 p, Vec2 window) {
  const float s = scale(window);
  const Vec2 o = offset(window);
  return {(p.x - o.x) / s, (p.y - o.y) / s};
}

Vec2 CanvasScaler::canvasToWindow(Vec2 p, Vec2 window) {
  const float s = scale(window);
  const Vec2 o = offset(window);
  return {o.x + p.x * s, o.y + p.y * s};
}

}  // namespace platform
