/*
 * Hands SideShooter pointers to the right stock and template slot, so firing changes game-wide
 * state directly.
 */
#include "shooting/TargetRight.hpp"

#include "shooting/BallMovement.hpp"
#include "state/GameState.hpp"

namespace game {

SideShooterTraits TargetRight::traits() const {
  GameState& g = gameState();
  return {-2.25f, BallMovement::kRightBall, &g.PlayerController.rightBalls, &g.TargetRight.bullet};
}

}  // namespace game
