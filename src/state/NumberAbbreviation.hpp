#pragma once

#include <string>

namespace game {

// Shortens large numbers to whole thousands, millions, billions or trillions
// with a one-letter suffix ("15K", "2M") so they fit on a shape's label or
// the progress gauge.
class NumberAbbreviation {
 public:
  // Shape labels abbreviate from 10000 on, the progress gauge from 1000 on.
  static constexpr float kShapeLabelThreshold = 10000.0f;
  static constexpr float kGaugeThreshold = 1000.0f;

  // A number at or above threshold becomes floor(number / k) followed by the
  // suffix of the largest k in {1e3 "K", 1e6 "M", 1e9 "B", 1e12 "T"} not above
  // it, divided in single precision ("1M" for 1500000: floored, not rounded).
  // Anything else, negative numbers of any size and not-a-number included,
  // gets the default float text (FloatText). Infinity has no digits and also
  // gets its default text ("inf").
  static std::string AbbreviateNumber(float number, float threshold);
};

}  // namespace game
