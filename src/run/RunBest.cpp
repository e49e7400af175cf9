/*
 * Holds the best score to beat and compares the live score with it.
 */
#include "run/RunBest.hpp"

#include <algorithm>

#include "state/GameState.hpp"

namespace game {

void RunBest::start() {
  // A reference given before start() must survive it.
  if (!referenceSet_) bestAtStart_ = gameState().SceneTransition.highScore;
}

void RunBest::setReference(std::int32_t best) {
  bestAtStart_ = best;
  referenceSet_ = true;
}

// With 50 to beat, a score of 40 gives 50 and 60 gives 60.
std::int32_t RunBest::best() const { return std::max(bestAtStart_, gameState().GameManager.score); }

bool RunBest::isNewBest() const {
  const std::int32_t score = gameState().GameManager.score;
  return score > 0 && score > bestAtStart_;
}

}  // namespace game
