/*
 * Writes four upgrade levels into the working stats and their Algorithm copies, from which
 * Target::start refills the stocks and the power ball's end restores the fire power.
 */
#include "shooting/PlayerController.hpp"

#include "state/GameState.hpp"

namespace game {

void PlayerController::start() {
  GameState& g = gameState();
  auto& pc = g.PlayerController;
  pc.ballsAlgorithm = pc.balls = pc.numberBalls = g.UpgradeMenu.numberBallsLevel;
  pc.firePower = pc.firePowerAlgorithm = g.UpgradeMenu.firePowerLevel;
  pc.leftBallsAlgorithm = pc.leftBalls = pc.leftNumberBalls = g.UpgradeMenu.leftNumberBallsLevel;
  pc.rightBallsAlgorithm = pc.rightBalls = pc.rightNumberBalls =
      g.UpgradeMenu.rightNumberBallsLevel;
}

}  // namespace game
