/*
 * Fits a rectangle of a given shape into the recorded viewport and writes it to the camera. The
 * recorded viewport is the fixed outer bound, so repeated calls do not shrink the result further;
 * the anchor decides where the spare room goes.
 */
#include "display/CameraRatio.hpp"

#include <algorithm>
#include <iterator>

#include "platform/core/GameObject.hpp"

namespace game {
namespace {

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

}  // namespace

CameraRatio::CameraRatio(platform::Camera& c, platform::Vec2 anchorVector)
    : camera(c.gameObject().handleOf(&c)), vectorAnchor(anchorVector), originViewPort_(c.rect) {}

void CameraRatio::ResetOriginViewport() {
  if (platform::Camera* c = camera.get()) originViewPort_ = c->rect;
  SetAnchorBasedOnEnum(anchor);
}

void CameraRatio::SetAnchorBasedOnEnum(CameraAnchor _anchor) {
  static constexpr platform::Vec2 kAnchors[] = {
      {0.5f, 0.5f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.5f},
      {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f},
  };
  const int i = static_cast<int>(_anchor);
  if (i >= 0 && i < static_cast<int>(std::size(kAnchors))) vectorAnchor = kAnchors[i];
}

void CameraRatio::CalculateAndSetCameraRatio(float _width, float _height,
                                             bool _horizontalLetterbox) {
  platform::Camera* c = camera.get();
  if (!c) return;
  const platform::ViewRect& o = originViewPort_;
  const float shape = _horizontalLetterbox ? 1.0f / _height : _width;

  // Bars above and below.
  platform::ViewRect h;
  h.width = o.width;
  h.height = o.width / shape;
  h.x = o.x;
  // The spare height goes below the picture in proportion to the anchor: 0 puts it at the bottom,
  // 0.5 in the middle, 1 at the top.
  h.y = o.y + (o.height - h.height) * clamp01(vectorAnchor.y);
  // Bars left and right.
  platform::ViewRect v;
  v.width = o.height * shape;
  v.height = o.height;
  v.y = o.y;
  v.x = o.x + (o.width - v.width) * clamp01(vectorAnchor.x);

  auto fits = [&](const platform::ViewRect& r) {
    return r.height <= o.height && r.width <= o.width;
  };
  // Both candidates have the same shape, so one contains the other, and the larger wins if it
  // fits. With a full viewport and shape 1.333, h is 1 x 0.75 and v is 1.333 x 1, too wide, so h
  // is taken.
  if (h.height >= v.height && h.width >= v.width)
    c->rect = fits(h) ? h : v;
  else
    c->rect = fits(v) ? v : h;
}

}  // namespace game
