#include "shooting/TargetRight.hpp"

#include "state/GameState.hpp"

namespace game {

SideShooterTraits TargetRight::traits() const {
  GameState& g = gameState();
  return {-2.25f, 1, &g.PlayerController.rightBalls, &g.TargetRight.bullet};
}

}  // namespace game
