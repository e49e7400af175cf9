/*
 * Finds each code point's advance by binary search in the sorted table and sums them over the
 * text.
 */
#include "platform/render/FontMetrics.hpp"

#include <algorithm>

#include "platform/render/Utf8.hpp"

namespace platform {

float FontMetrics::advance(std::uint32_t codePoint) const {
  int units = t_.missingAdvance;
  if (codePoint <= 0xffffu) {
    const std::uint16_t* end = t_.codes + t_.count;
    const std::uint16_t* at = std::lower_bound(t_.codes, end, codePoint);
    // The search may stop at the next larger code, so equality decides; otherwise missingAdvance
    // stays.
    if (at != end && *at == codePoint) units = t_.advances[at - t_.codes];
  }
  return static_cast<float>(units) / static_cast<float>(t_.capHeight);
}

float FontMetrics::width(std::string_view text) const {
  float w = 0.0f;
  // No increment here: the loop ends only because Utf8::next moves i forward.
  for (std::size_t i = 0; i < text.size();) w += advance(Utf8::next(text, i));
  return w;
}

}  // namespace platform
