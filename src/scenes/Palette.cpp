#include "scenes/Palette.hpp"

namespace scenes {

using platform::Color;

platform::Color Palette::explosionColor(int index) {
  static const std::array<Color, 22> table = {
      Color::rgb255(13, 255, 0),   Color::rgb255(255, 124, 0),  Color::rgb255(0, 215, 255),
      Color::rgb255(255, 0, 230),  Color::rgb255(247, 255, 0),  Color::rgb255(255, 255, 255),
      Color::rgb255(0, 0, 255),    Color::rgb255(0, 63, 255),   Color::rgb255(0, 127, 255),
      Color::rgb255(0, 189, 255),  Color::rgb255(0, 255, 255),  Color::rgb255(255, 0, 0),
      Color::rgb255(255, 0, 63),   Color::rgb255(255, 0, 127),  Color::rgb255(255, 0, 189),
      Color::rgb255(255, 0, 255),  Color::rgb255(107, 142, 35), Color::rgb255(85, 107, 47),
      Color::rgb255(128, 128, 0),  Color::rgb255(46, 139, 87),  Color::rgb255(34, 139, 34),
      Color::rgb255(139, 69, 19)};
  if (index < 0 || index >= static_cast<int>(table.size())) return Color{};
  return table[index];
}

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
