#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace game {

class PlayerData;

// The values a profile can hold in play: each level from the least a
// shooter works with to its cap, each price at least one coin, money and
// score not below zero. A save file is the player's to edit, so what it
// holds is brought into these ranges before the game uses it: a negative
// price would let a purchase overflow the money, a level in the millions
// would fill the field with balls. Prices have no cap of their own (the shop
// raises them with saturation).
class PlayerRanges {
 public:
  struct Range {
    std::int32_t lo;
    std::int32_t hi;
  };
  static constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

  static constexpr Range kFireRate{1, 18};
  static constexpr Range kPower{1, 999};
  static constexpr Range kNumberBalls{1, 100};
  static constexpr Range kSideShooter{0, 100};
  static constexpr Range kPrice{1, kMax};
  static constexpr Range kCount{0, kMax};  // money, high score

  // Clamps every value of data into its range. Answers the names of the
  // members that changed, comma-separated; empty when none did.
  static std::string clamp(PlayerData& data);

  // a + b for money, held at the ends of the int32 range instead of wrapping.
  static std::int32_t addSaturated(std::int32_t a, std::int32_t b);
};

}  // namespace game
