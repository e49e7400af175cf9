#pragma once

#include <functional>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {

// A horizontal gauge over its Widget: value between minValue and maxValue.
// With onChange it can be pressed and dragged (its Widget interactable): the
// event system hands it the value under the pointer, from the press until the
// release; the owner decides what to keep and sets value.
class Slider : public ComponentBase<Slider> {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  Color fill{0.2f, 0.8f, 0.4f, 1.0f};
  Color background{1, 1, 1, 0.15f};
  // Height of the drawn bar in canvas pixels, centred in the Widget; 0 = the
  // Widget's. A thin bar in a taller Widget is easy to hit.
  float barHeight = 0.0f;
  // Main thread, from the event system's step: the value at canvasX.
  std::function<void(float)> onChange;

  // 0..1 along the gauge.
  float normalized() const;
  // The value at a canvas x over the gauge whose Widget spans left..left+width,
  // clamped to the ends.
  float valueAt(float canvasX, float left, float width) const;
};

}  // namespace platform
