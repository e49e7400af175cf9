#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {

// A screen-space rectangle on the canvas. Positions are in reference pixels
// of the engine's canvas (Engine::canvasSize), origin bottom left; the canvas
// is scaled to the window keeping its aspect (letterboxed), see CanvasScaler.
class Widget : public ComponentBase<Widget> {
 public:
  Vec2 center;
  Vec2 size{100.0f, 40.0f};
  // Higher draws later (on top) and is hit first.
  int order = 0;
  // Takes part in pointer routing (buttons, sliders); images do not.
  bool interactable = false;

  bool contains(Vec2 canvasPoint) const;
};

}  // namespace platform
