#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/core/Vec3.hpp"

namespace platform {

// Viewport rectangle in fractions of the window, origin bottom left.
struct ViewRect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
  bool operator==(const ViewRect&) const = default;
};

// An orthographic camera at its object's position. It sits at negative z (the
// scenes put it at z = -10) and looks along +z, so a larger z is farther away:
// renderers draw larger z first within one sorting order.
class Camera : public ComponentBase<Camera> {
 public:
  // Half the visible height in world units.
  float orthographicSize = 5.0f;
  ViewRect rect;
  // Cameras draw in ascending depth; the lowest clears the window first.
  float depth = 0.0f;
  Color clearColor = Color::rgb255(18, 20, 34);
  bool clearsColor = true;
  // Layers drawn by this camera (bit n = layer n).
  unsigned cullingMask = ~0u;

  // Window size in pixels, from the engine.
  Vec2 screenSize() const;
  // Visible width/height of the viewport in world units.
  float aspect() const;
  // Pixels (origin bottom left) to world units at the camera's plane; z is
  // carried through from the camera's own position, as screen points have no depth.
  Vec3 screenToWorld(Vec3 pixels) const;
  Vec2 worldToScreen(Vec3 world) const;
};

}  // namespace platform
