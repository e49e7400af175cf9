#include "display/Breathe.hpp"

#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.hpp"
#include "platform/ui/Widget.hpp"

namespace game {

void Breathe::start() {
  auto* w = gameObject().getComponent<platform::Widget>();
  assert(w && "Breathe needs a Widget on its object");
  if (w) base_ = w->size;
}

void Breathe::update() {
  auto* w = gameObject().getComponent<platform::Widget>();
  if (!w || period <= 0.0f) return;
  phase_ = std::fmod(phase_ + engine().time().unscaledDeltaTime(), period);
  const float k = 1.0f + amount * std::sin(2.0f * std::numbers::pi_v<float> * phase_ / period);
  w->size = base_ * k;
}

}  // namespace game
