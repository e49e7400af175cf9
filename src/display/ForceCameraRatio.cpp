/*
 * Gathers the cameras at start, records their viewports, then fits each one to the target aspect,
 * again every frame if asked. The fitting itself is done by each CameraRatio entry; this class
 * supplies the shape, worked out from the window's current size.
 */
#include "display/ForceCameraRatio.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace game {

// The order matters: dead entries go first, viewports are recorded before any is shrunk, and the
// bars camera is made after the search, so it is not among the managed ones and can check their
// depths.
void ForceCameraRatio::start() {
  if (findCamerasAutomatically) FindAllCamerasInScene();
  ValidateCameraArray();
  for (CameraRatio& entry : cameras) entry.ResetOriginViewport();
  if (createCameraForLetterBoxRendering) createLetterBoxCamera();
  if (forceRatioOnAwake) CalculateAndSetAllCameraRatios();
}

void ForceCameraRatio::update() {
  // The flag covers the bars' colour too: while it is off, a changed letterBoxCameraColor is not
  // taken over.
  if (!listenForWindowChanges) return;
  CalculateAndSetAllCameraRatios();
  if (platform::Camera* bars = letterBoxCamera.get()) bars->clearColor = letterBoxCameraColor;
}

void ForceCameraRatio::createLetterBoxCamera() {
  platform::GameObject& o = engine().createObject("Letter Box Camera");
  auto& bars = o.addComponent<platform::Camera>();
  bars.clearColor = letterBoxCameraColor;
  bars.clearsColor = true;
  bars.cullingMask = 0;  // draws no objects, only its clear colour
  bars.depth = kLetterBoxDepth;
  bars.rect = {};  // the whole window
  // Far plane, occlusion culling and HDR have no counterpart in our
  // orthographic 2D renderer; nothing to switch off.
  letterBoxCamera = o.handleOf(&bars);
  for (const CameraRatio& entry : cameras) {
    const platform::Camera* c = entry.camera.get();
    if (c && c->depth == kLetterBoxDepth)
      platform::Log::error(c->gameObject().name() +
                           " has a depth of -100 and may conflict with the Letter Box Camera in "
                           "Forced Camera Ratio!");
  }
}

void ForceCameraRatio::FindAllCamerasInScene() {
  // Each new entry records its camera's viewport as it is now, so after a ratio was applied that
  // is the already fitted rectangle.
  cameras.clear();
  const platform::Camera* bars = letterBoxCamera.get();
  engine().forEachObject([&](platform::GameObject& o) {
    if (o.destroyPending() || !o.activeInHierarchy()) return;
    for (const auto& component : o.components())
      if (auto* c = platform::componentAs<platform::Camera>(component.get()); c && c != bars)
        cameras.emplace_back(*c, platform::Vec2{0.5f, 0.5f});
  });
}

void ForceCameraRatio::ValidateCameraArray() {
  // Going backwards, an erase shifts only entries already checked.
  for (std::size_t i = cameras.size(); i-- > 0;)
    if (!cameras[i].camera) cameras.erase(cameras.begin() + static_cast<long>(i));
}

void ForceCameraRatio::CalculateAndSetAllCameraRatios() {
  const platform::Vec2 screen = engine().screenSize();
  const float target = ratio.x / ratio.y;
  const float window = screen.x / screen.y;
  // A minimised window (no pixels) or a degenerate ratio has no shape to
  // keep: leave the viewports as they are until it has one.
  if (!(std::isfinite(target) && target > 0.0f && std::isfinite(window) && window > 0.0f)) return;
  for (CameraRatio& entry : cameras) {
    entry.SetAnchorBasedOnEnum(entry.anchor);
    // Viewports are fractions of the window, so the target aspect is divided by the window's: 16:9
    // on a 4:3 window gives 1.778 / 1.333 = 1.333. With false as the last argument the second one
    // is not read.
    entry.CalculateAndSetCameraRatio(target / window, window / target, false);
  }
}

// The result points into cameras, so it must not be kept across a change to that vector.
CameraRatio* ForceCameraRatio::GetCameraRatioByCamera(const platform::Camera& camera) {
  for (CameraRatio& entry : cameras)
    if (entry.camera.get() == &camera) return &entry;
  return nullptr;
}

void ForceCameraRatio::SetCameraAnchor(const platform::Camera& camera, platform::Vec2 anchor) {
  if (CameraRatio* entry = GetCameraRatioByCamera(camera)) entry->vectorAnchor = anchor;
}

}  // namespace game
