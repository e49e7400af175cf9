#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace game {

// The keys of the ball skins and shape themes, as the profile stores them and
// the theme page names its items.
struct SkinKeys {
  // Ball skins in their fixed order: a key's index picks the main shooter's
  // ball and power-ball templates.
  static constexpr int kBalls = 20;
  static constexpr std::array<const char*, kBalls> kBallKeys = {
      "greyBall",      "redBall",      "purpleBall",    "yellowBall",    "blueBall",
      "orangeBall",    "greenBall",    "cyanBall",      "pinkBall",      "whiteBall",
      "greyDiamond",   "redDiamond",   "purpleDiamond", "yellowDiamond", "blueDiamond",
      "orangeDiamond", "greenDiamond", "cyanDiamond",   "pinkDiamond",   "whiteDiamond"};

  // Shape themes.
  static constexpr const char* kColorful = "colorful";
  static constexpr const char* kWhite = "white";
  static constexpr const char* kBlue = "blue";
  static constexpr const char* kRed = "red";
  static constexpr const char* kWood = "wood";
  static constexpr std::array<const char*, 5> kThemeKeys = {kColorful, kWhite, kBlue, kRed, kWood};

  // Whether a key (from a file or the wire) is one of the game's own.
  static bool isBall(std::string_view key) { return contains(kBallKeys, key); }
  static bool isTheme(std::string_view key) { return contains(kThemeKeys, key); }

 private:
  template <std::size_t N>
  static bool contains(const std::array<const char*, N>& keys, std::string_view key) {
    for (const char* k : keys)
      if (key == k) return true;
    return false;
  }
};

}  // namespace game
