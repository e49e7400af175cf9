/*
 * Holds the ball colours in one table that is built on the first call and shared by later ones.
 */
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Color;

// Valid indexes are 0 to 9, and operator[] does not check them. The order matters to callers that
// pick a colour by index.
const std::array<platform::Color, 10>& Palette::ballColors() {
  static const std::array<Color, 10> colors = {
      Color::rgb255(176, 182, 196),  // grey
      Color::rgb255(255, 72, 72),    // red
      Color::rgb255(170, 90, 255),   // purple
      Color::rgb255(255, 221, 51),   // yellow
      Color::rgb255(64, 140, 255),   // blue
      Color::rgb255(255, 146, 40),   // orange
      Color::rgb255(60, 220, 110),   // green
      Color::rgb255(40, 230, 240),   // cyan
      Color::rgb255(255, 110, 200),  // pink
      Color::rgb255(250, 250, 255),  // white
  };
  return colors;
}

}  // namespace scenes
