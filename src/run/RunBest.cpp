/*
 * Compares the live score with a copy of the high score taken in start().
 */
#include "run/RunBest.hpp"

#include "state/GameState.hpp"

namespace game {

void RunBest::start() { bestAtStart_ = gameState().SceneTransition.highScore; }

bool RunBest::isNewBest() const {
  const std::int32_t score = gameState().GameManager.score;
  return score > 0 && score > bestAtStart_;
}

}  // namespace game
