#pragma once

#include "platform/core/Handle.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/render/Camera.hpp"

namespace game {

// One camera managed by ForceCameraRatio: where its shrunk viewport sits and
// the viewport it had when last recorded. Rectangles are viewport fractions
// of the window (0..1, origin bottom left).
class CameraRatio {
 public:
  enum CameraAnchor : int {
    Center = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    TopLeft = 5,
    TopRight = 6,
    BottomLeft = 7,
    BottomRight = 8,
  };

  CameraRatio() = default;
  // Records the camera's current viewport. anchor stays Center.
  CameraRatio(platform::Camera& camera, platform::Vec2 anchor);

  // Checked: a camera destroyed with its object reads as gone.
  platform::Handle<platform::Camera> camera;
  CameraAnchor anchor = Center;
  // The anchor as factors 0..1 (x from left, y from bottom).
  platform::Vec2 vectorAnchor{0.5f, 0.5f};

  // Records the camera's current viewport, then takes vectorAnchor from anchor.
  void ResetOriginViewport();
  // vectorAnchor from the value's table entry; a value outside 0..8 leaves
  // it as it is.
  void SetAnchorBasedOnEnum(CameraAnchor _anchor);
  // Sets the camera's viewport to the largest rectangle of on-screen shape
  // _width (when not _horizontalLetterbox; else 1 / _height) inside the
  // recorded viewport, placed by vectorAnchor. No camera: nothing happens.
  void CalculateAndSetCameraRatio(float _width, float _height, bool _horizontalLetterbox);

  platform::ViewRect originViewPort() const { return originViewPort_; }

 private:
  platform::ViewRect originViewPort_;
};

}  // namespace game
