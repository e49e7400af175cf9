/*
 * Sets the widget's size each frame from the size read in start, not from the last frame's, so the
 * swing never drifts.
 */
#include "display/Breathe.hpp"

#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.hpp"
#include "platform/ui/Widget.hpp"

namespace game {

void Breathe::start() {
  widget_ = gameObject().getComponent<platform::Widget>();
  assert(widget_ && "Breathe needs a Widget on its object");
  if (widget_) base_ = widget_->size;
}

void Breathe::update() {
  platform::Widget* w = widget_;
  if (!w || period <= 0.0f) return;
  // Wrapped below period, so the float keeps its precision however long this runs.
  phase_ = std::fmod(phase_ + engine().time().unscaledDeltaTime(), period);
  const float k = 1.0f + amount * std::sin(2.0f * std::numbers::pi_v<float> * phase_ / period);
  w->size = base_ * k;
}

}  // namespace game
