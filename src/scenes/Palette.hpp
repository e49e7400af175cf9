#pragma once

#include <array>

#include "platform/core/Color.hpp"

namespace scenes {

// The colours of the game's look, in one place.
class Palette {
 public:
  static constexpr platform::Color kBackground = platform::Color::rgb255(14, 16, 30);
  static constexpr platform::Color kField = platform::Color::rgb255(24, 27, 46);
  static constexpr platform::Color kWall = platform::Color::rgb255(44, 48, 78);
  static constexpr platform::Color kDanger = platform::Color::rgb255(255, 64, 80);
  static constexpr platform::Color kShooter = platform::Color::rgb255(236, 240, 255);
  // Cards, text and accents of the pages and panels.
  static constexpr platform::Color kCard = platform::Color::rgb255(29, 33, 58);
  static constexpr platform::Color kCardRaised = platform::Color::rgb255(40, 45, 78);
  static constexpr platform::Color kText = platform::Color::rgb255(244, 246, 255);
  static constexpr platform::Color kMuted = platform::Color::rgb255(140, 148, 186);
  static constexpr platform::Color kGold = platform::Color::rgb255(255, 196, 46);
  static constexpr platform::Color kGoldDark = platform::Color::rgb255(54, 36, 0);
  static constexpr platform::Color kAccent = platform::Color::rgb255(92, 124, 255);
  static constexpr platform::Color kLabelDark = platform::Color::rgb255(20, 22, 36);

  // The ten ball colours, in skin order (the round and the diamond skins
  // share them).
  static const std::array<platform::Color, 10>& ballColors();
};

}  // namespace scenes
