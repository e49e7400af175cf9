/*
 * Scans all samples for the largest magnitude; a clip with no samples gives 0.
 */
#include "platform/audio/AudioClip.hpp"

#include <algorithm>
#include <cstdlib>

namespace platform {

float AudioClip::peak() const {
  int top = 0;
  for (std::int16_t s : samples) top = std::max(top, std::abs(static_cast<int>(s)));
  return static_cast<float>(top) / 32767.0f;
}

}  // namespace platform
