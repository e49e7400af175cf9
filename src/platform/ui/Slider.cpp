#include "platform/ui/Slider.hpp"

namespace platform {

float Slider::normalized() const {
  if (maxValue <= minValue) return 0.0f;
  const float t = (value - minValue) / (maxValue - minValue);
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

}  // namespace platform
