#include "state/NumberAbbreviation.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "state/FloatText.hpp"

namespace game {
namespace {

struct Suffix {
  std::int64_t key;
  const char* text;
};

// Ascending by key; searched from the largest down.
constexpr std::array<Suffix, 4> kAbbreviations = {{
    {1000, "K"},
    {1000000, "M"},
    {1000000000, "B"},
    {1000000000000, "T"},
}};

}  // namespace

std::string NumberAbbreviation::AbbreviateNumber(float number, float threshold) {
  // The comparison is false for not-a-number, which falls through to its text.
  if (number >= threshold && std::isfinite(number)) {
    for (auto it = kAbbreviations.rbegin(); it != kAbbreviations.rend(); ++it) {
      const float key = static_cast<float>(it->key);
      if (std::fabs(number) < key) continue;
      const float quotient = number / key;
      const float whole = std::floor(quotient);
      // The quotient can exceed any integer type ("5000T" and far beyond), so
      // its digits come from the float itself; "%.0f" of a whole float is exact.
      char digits[64];
      std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(whole));
      return std::string(digits) + it->text;
    }
  }
  // Also reached when a caller passes a threshold below 1000 and the number
  // lies under the smallest key.
  return FloatText::format(number);
}

}  // namespace game
