/*
 * Carries the profile between the save file, a scene's Player and the game-wide record. Waking
 * loads the file into the fields, then copies them into the record; saving encodes the fields
 * alone, so a change made only in the record is not saved.
 */
#include "profile/Player.hpp"

#include <string>

#include "platform/core/Log.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

namespace game {

Player::~Player() {
  // Only a Player of a scene; a template or a scratch copy never saved.
  if (awoken()) SaveSystem::Flush();
}

void Player::awake() {
  // Must come first: the copies below would otherwise publish the starting values instead of the
  // saved ones.
  LoadPlayer();
  GameState& g = gameState();
  g.SceneTransition.highScore = highscore;
  g.SceneTransition.money = money;
  // An absent key leaves the game-wide choice as it was.
  if (ballTheme) g.SceneTransition.currBall = ballTheme;
  if (squareTheme) g.SceneTransition.currTheme = squareTheme;
  g.UpgradeMenu.firePowerLevel = power;
  g.UpgradeMenu.firePowerCost = powerCost;
  g.UpgradeMenu.fireSpeedLevel = fireRate;
  g.UpgradeMenu.fireSpeedCost = fireRateCost;
  g.UpgradeMenu.numberBallsLevel = numberBalls;
  g.UpgradeMenu.numberBallsCost = numberBallsCost;
  g.UpgradeMenu.leftNumberBallsLevel = leftFireBall;
  g.UpgradeMenu.leftFireBallCost = leftFireBallCost;
  g.UpgradeMenu.rightNumberBallsLevel = rightFireBall;
  g.UpgradeMenu.rightFireBallCost = rightFireBallCost;
  // Both numbers match after the copy above: 6 balls end the line in "6dd6".
  platform::Log::debug("upgrademenunumberlevelsballs" + std::to_string(numberBalls) + "dd" +
                       std::to_string(g.UpgradeMenu.numberBallsLevel));
}

void Player::LoadPlayer() {
  std::optional<PlayerData> data = SaveSystem::LoadPlayer();
  // awake still publishes the fields after this return, so with the defaults the game-wide money
  // becomes 0.
  if (!data) return;
  // By name: the file's order (money, highscore) is not ours.
  fireRate = data->fireRate;
  power = data->power;
  numberBalls = data->numberBalls;
  powerCost = data->powerCost;
  fireRateCost = data->fireRateCost;
  numberBallsCost = data->numberBallsCost;
  leftFireBall = data->leftFireBall;
  rightFireBall = data->rightFireBall;
  leftFireBallCost = data->leftFireBallCost;
  rightFireBallCost = data->rightFireBallCost;
  // A key absent from the file also clears the default here, and awake then skips it.
  ballTheme = std::move(data->ballTheme);
  squareTheme = std::move(data->squareTheme);
  muted = data->muted;
  highscore = data->highscore;
  money = data->money;
}

void Player::SavePlayer() { SaveSystem::SavePlayer(*this); }

void Player::SavePlayer(platform::Durability durability) {
  SaveSystem::SavePlayer(*this, durability);
}

}  // namespace game
