#pragma once

#include "state/GameState.hpp"

namespace game {

// Every value field of the game-wide record, in one fixed order, for code
// that must save and restore a whole record (a replay restores the record a
// run started from). Templates and the sound source are left out: the scene
// finds them again when it loads.
//
// visit(g, f) calls f(field) for each field; f takes std::int32_t&, float&,
// bool&, std::optional<std::string>& and std::array<float, 18>&. A new field
// of the record belongs here too, at the end (older replays then fail their
// length check rather than load shifted).
struct StateFields {
  template <typename G, typename F>
  static void visit(G& g, F&& f) {
    auto& s = g.SceneTransition;
    f(s.money), f(s.highScore), f(s.currBall), f(s.currTheme), f(s.muted), f(s.gameOver);
    auto& u = g.UpgradeMenu;
    f(u.fireSpeedLevel), f(u.fireSpeedCost), f(u.firePowerLevel), f(u.firePowerCost);
    f(u.numberBallsLevel), f(u.numberBallsCost), f(u.leftNumberBallsLevel), f(u.leftFireBallCost);
    f(u.rightNumberBallsLevel), f(u.rightFireBallCost), f(u.fireSpeedValues);
    auto& p = g.PlayerController;
    f(p.firePowerAlgorithm), f(p.firePower), f(p.ballsAlgorithm), f(p.numberBalls), f(p.balls);
    f(p.leftBallsAlgorithm), f(p.leftNumberBalls), f(p.leftBalls);
    f(p.rightBallsAlgorithm), f(p.rightNumberBalls), f(p.rightBalls);
    auto& m = g.GameManager;
    f(m.score), f(m.prevPowerup), f(m.playedVideoAD), f(m.deactivateSpeed);
    auto& d = g.DeployShapes;
    f(d.running), f(d.nLine), f(d.exp), f(d.spawnPositionForBigShape), f(d.spawnPositionForPowerUp);
    f(g.Shape.moveDown), f(g.Shape.moveDownEndGame);
    auto& t = g.Target;
    f(t.warning), f(t.isPower), f(t.spedUp), f(t.runningSpeed), f(t.ranSped), f(t.frozen);
    f(t.runningFrozen), f(t.ranFrozen), f(t.ranLerp), f(t.firedFireBall);
    f(g.BallMovement.multiplier);
  }
};

}  // namespace game
