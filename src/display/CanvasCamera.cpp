/*
 * Turns the canvas's scaled size and offset, both in window pixels, into the window fractions a
 * camera viewport uses.
 */
#include "display/CanvasCamera.hpp"

#include "platform/Camera.hpp"
#include "platform/CanvasScaler.hpp"
#include "platform/Engine.hpp"

namespace game {

void CanvasCamera::start() { fit(); }

void CanvasCamera::update() { fit(); }

void CanvasCamera::fit() {
  auto* camera = gameObject().getComponent<platform::Camera>();
  if (!camera) return;
  const platform::Vec2 window = engine().screenSize();
  // A window without area would divide by zero below; the camera keeps its last viewport.
  if (window.x <= 0.0f || window.y <= 0.0f) return;
  const float s = platform::CanvasScaler::scale(window);
  const platform::Vec2 o = platform::CanvasScaler::offset(window);
  const platform::Vec2 ref = platform::CanvasScaler::kReference;
  camera->rect = {o.x / window.x, o.y / window.y, ref.x * s / window.x, ref.y * s / window.y};
}

}  // namespace game
