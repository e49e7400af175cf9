#include "shooting/TargetLeft.hpp"

#include "state/GameState.hpp"

namespace game {

SideShooterTraits TargetLeft::traits() const {
  GameState& g = gameState();
  return {2.25f, 2, &g.PlayerController.leftBalls, &g.TargetLeft.bullet};
}

}  // namespace game
