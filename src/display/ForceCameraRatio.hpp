#pragma once

#include <vector>

#include "display/CameraRatio.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace game {

// Keeps what the scene's cameras show at a fixed aspect on any window: each
// managed camera's viewport becomes the largest rectangle of the target
// shape inside the viewport it had at start, and a bars camera drawn first
// over the whole window fills the rest with a solid colour. Any object can
// carry it; it refers to nothing else of the game.
class ForceCameraRatio : public platform::ComponentBase<ForceCameraRatio> {
 public:
  // Target aspect as width and height.
  platform::Vec2 ratio{16.0f, 9.0f};
  // Apply the ratio once at the end of the start step.
  bool forceRatioOnAwake = true;
  // Apply it again every frame (a resized window).
  bool listenForWindowChanges = true;
  bool createCameraForLetterBoxRendering = true;
  // Take every camera of the scene at start, instead of the list below.
  bool findCamerasAutomatically = true;
  platform::Color letterBoxCameraColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<CameraRatio> cameras;
  // The bars camera, made at start; it is never managed itself.
  platform::Handle<platform::Camera> letterBoxCamera;

  // Depth of the bars camera: below every camera a scene normally has.
  static constexpr float kLetterBoxDepth = -100.0f;

  void start() override;
  void update() override;

  // Manages every camera now in the scene (active objects, in scene order),
  // each anchored at the centre; the bars camera is left out.
  void FindAllCamerasInScene();
  void CalculateAndSetAllCameraRatios();
  // Sets the anchor vector of camera's entry, if it has one; the next
  // CalculateAndSetAllCameraRatios takes it from the entry's anchor again.
  void SetCameraAnchor(const platform::Camera& camera, platform::Vec2 anchor);
  std::vector<CameraRatio> GetCameras() const { return cameras; }

 private:
  // Drops entries whose camera is gone, last to first.
  void ValidateCameraArray();
  CameraRatio* GetCameraRatioByCamera(const platform::Camera& camera);
  void createLetterBoxCamera();
};

}  // namespace game
