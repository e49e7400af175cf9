#include "platform/audio/AudioClip.hpp"

#include <algorithm>

namespace platform {

float AudioClip::peak() const {
  // The highest and the lowest sample apart, over the samples themselves: a
  // loop the compiler turns into vector code (every play asks, for the
  // mix's headroom).
  std::int16_t hi = 0, lo = 0;
  for (std::int16_t s : samples) {
    hi = std::max(hi, s);
    lo = std::min(lo, s);
  }
  const int top = std::max(static_cast<int>(hi), -static_cast<int>(lo));
  return static_cast<float>(top) / 32767.0f;
}

}  // namespace platform
