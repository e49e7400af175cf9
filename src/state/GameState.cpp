/*
 * Looks up fire intervals at a clamped level and hands out the one shared record. reset() assigns
 * over that record in place, so references taken from gameState() stay valid.
 */
#include "state/GameState.hpp"

#include <algorithm>

namespace game {

std::int32_t UpgradeMenuFields::clampFireSpeedLevel(std::int32_t level) {
  return std::clamp(level, std::int32_t{1}, kFireSpeedLevels);
}

float UpgradeMenuFields::fireInterval() const {
  return fireSpeedValues[static_cast<std::size_t>(clampFireSpeedLevel(fireSpeedLevel) - 1)];
}

float UpgradeMenuFields::mirroredFireInterval() const {
  // Runs through the table backwards: level 5 reads entry 13 (0.07), where fireInterval() reads
  // entry 4 (0.16).
  return fireSpeedValues[static_cast<std::size_t>(kFireSpeedLevels -
                                                  clampFireSpeedLevel(fireSpeedLevel))];
}

void GameState::reset() { *this = GameState{}; }

GameState& gameState() {
  // Leaked on purpose: no exit-time destructor can find it gone.
  static GameState* const record = new GameState();
  return *record;
}

}  // namespace game
