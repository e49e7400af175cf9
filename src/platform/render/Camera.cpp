/*
 * Converts between window pixels and world units, with the viewport's centre at the camera's
 * position. One scale serves both axes: twice orthographicSize over the viewport's pixel height,
 * so a wider window shows more world.
 */
#include "platform/render/Camera.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {

Vec2 Camera::screenSize() const {
  const Engine* e = gameObject().engine();
  // Without an engine the size is empty, and aspect() then answers 1.
  return e ? e->screenSize() : Vec2{};
}

float Camera::aspect() const {
  const Vec2 s = screenSize();
  const float w = s.x * rect.width, h = s.y * rect.height;
  return h > 0.0f ? w / h : 1.0f;
}

Vec3 Camera::screenToWorld(Vec3 pixels) const {
  const Vec2 s = screenSize();
  const float vx = s.x * rect.x, vy = s.y * rect.y;
  const float vw = s.x * rect.width, vh = s.y * rect.height;
  const Vec3 c = gameObject().position();
  if (vw <= 0.0f || vh <= 0.0f) return c;
  // Size 5 over 1000 pixels gives 0.01, so 100 pixels right of centre is 1 unit.
  const float unitsPerPixel = 2.0f * orthographicSize / vh;
  return {c.x + (pixels.x - (vx + vw * 0.5f)) * unitsPerPixel,
          c.y + (pixels.y - (vy + vh * 0.5f)) * unitsPerPixel, c.z + pixels.z};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
  const Vec2 s = screenSize();
  const float vx = s.x * rect.x, vy = s.y * rect.y;
  const float vw = s.x * rect.width, vh = s.y * rect.height;
  const Vec3 c = gameObject().position();
  const float pixelsPerUnit = vh / (2.0f * orthographicSize);
  return {vx + vw * 0.5f + (world.x - c.x) * pixelsPerUnit,
          vy + vh * 0.5f + (world.y - c.y) * pixelsPerUnit};
}

}  // namespace platform
