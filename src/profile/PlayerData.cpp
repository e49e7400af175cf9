/*
 * Copies a player's fields into the save record; the list keeps the declaration order, money
 * before highscore, since members are initialised in that order however the list is written.
 */
#include "profile/PlayerData.hpp"

#include "profile/Player.hpp"

namespace game {

PlayerData::PlayerData(const Player& p)
    : fireRate(p.fireRate),
      power(p.power),
      numberBalls(p.numberBalls),
      powerCost(p.powerCost),
      fireRateCost(p.fireRateCost),
      numberBallsCost(p.numberBallsCost),
      leftFireBall(p.leftFireBall),
      rightFireBall(p.rightFireBall),
      leftFireBallCost(p.leftFireBallCost),
      rightFireBallCost(p.rightFireBallCost),
      ballTheme(p.ballTheme),
      squareTheme(p.squareTheme),
      muted(p.muted),
      money(p.money),
      highscore(p.highscore) {}

}  // namespace game
