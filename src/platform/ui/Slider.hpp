#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {

// A horizontal gauge over its Widget: value between minValue and maxValue.
class Slider : public ComponentBase<Slider> {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  Color fill{0.2f, 0.8f, 0.4f, 1.0f};
  Color background{1, 1, 1, 0.15f};

  // 0..1 along the gauge.
  float normalized() const;
};

}  // namespace platform
