/*
 * Converts between a value and its place along the gauge.
 */
#include "platform/ui/Slider.hpp"

namespace platform {

float Slider::normalized() const {
  // An empty or reversed range reads as 0, which also avoids dividing by zero.
  if (maxValue <= minValue) return 0.0f;
  const float t = (value - minValue) / (maxValue - minValue);
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

float Slider::valueAt(float canvasX, float left, float width) const {
  // A gauge without width answers minValue.
  float t = width > 0.0f ? (canvasX - left) / width : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return minValue + t * (maxValue - minValue);
}

}  // namespace platform
