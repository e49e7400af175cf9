#include "state/FloatText.hpp"

#include <cstdio>

namespace game {

std::string FloatText::format(float value) {
  // "-1.234568e+38" is the longest form; 32 bytes leave room.
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace game
