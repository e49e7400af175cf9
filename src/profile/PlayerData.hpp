#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class Player;

// The profile as it is written to the save file: the same fifteen values as
// Player, declared in the file's member order (money before highscore, the
// opposite of Player). Values are copied by name, never by position. Owns
// copies of its texts.
class PlayerData {
 public:
  explicit PlayerData(const Player& player);

  std::int32_t fireRate;
  std::int32_t power;
  std::int32_t numberBalls;
  std::int32_t powerCost;
  std::int32_t fireRateCost;
  std::int32_t numberBallsCost;
  std::int32_t leftFireBall;
  std::int32_t rightFireBall;
  std::int32_t leftFireBallCost;
  std::int32_t rightFireBallCost;
  std::optional<std::string> ballTheme;
  std::optional<std::string> squareTheme;
  bool muted;
  std::int32_t money;
  std::int32_t highscore;

  bool operator==(const PlayerData&) const = default;
};

}  // namespace game
