#include "state/FloatText.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace game {

std::string FloatText::format(float value) {
  // A whole number below ten million is what "%.7g" writes as plain digits:
  // a shape's hit points at every hit, written without printf's machinery.
  // Negative zero ("-0") takes the general path.
  if (std::fabs(value) < 1e7f && value == std::trunc(value) &&
      !(value == 0.0f && std::signbit(value))) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(value)).ptr;
    return std::string(digits, end);
  }
  // "-1.234568e+38" is the longest form; 32 bytes leave room.
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace game
