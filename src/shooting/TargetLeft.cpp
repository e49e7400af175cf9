/*
 * Points the shared SideShooter code at the game-wide left stock and template slot.
 */
#include "shooting/TargetLeft.hpp"

#include "shooting/BallMovement.hpp"
#include "state/GameState.hpp"

namespace game {

SideShooterTraits TargetLeft::traits() const {
  GameState& g = gameState();
  return {2.25f, BallMovement::kLeftBall, &g.PlayerController.leftBalls, &g.TargetLeft.bullet};
}

}  // namespace game
