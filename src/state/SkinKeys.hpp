#pragma once

#include <array>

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
};

}  // namespace game
