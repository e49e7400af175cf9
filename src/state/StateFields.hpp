#pragma once

#include "state/GameState.hpp"

namespace game {

// Every value field of the game-wide record, in one fixed order, for code
// that must save and restore a whole record (a replay restores the record a
// run started from). Templates and the sound source are left out: the scene
// finds them again when it loads; visitReferences passes them.
//
// visit(g, f) calls f(name, field) for each field, name being its printed
// "Owner.field" (a std::string_view of static storage); f takes
// std::int32_t&, float&, bool&, std::optional<std::string>& and
// std::array<float, 18>& (const with a const record). A new field of the
// record belongs here too, at the end (older replays then fail their length
// check rather than load shifted), and in StatePrinter's order.
struct StateFields {
// The name is spelt from the member's path, so it cannot drift from it.
#define SHAPEFALL_STATE_FIELD(owner, field) f(#owner "." #field, g.owner.field)
  template <typename G, typename F>
  static void visit(G& g, F&& f) {
    SHAPEFALL_STATE_FIELD(SceneTransition, money);
    SHAPEFALL_STATE_FIELD(SceneTransition, highScore);
    SHAPEFALL_STATE_FIELD(SceneTransition, currBall);
    SHAPEFALL_STATE_FIELD(SceneTransition, currTheme);
    SHAPEFALL_STATE_FIELD(SceneTransition, muted);
    SHAPEFALL_STATE_FIELD(SceneTransition, gameOver);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, fireSpeedLevel);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, fireSpeedCost);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, firePowerLevel);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, firePowerCost);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, numberBallsLevel);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, numberBallsCost);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, leftNumberBallsLevel);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, leftFireBallCost);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, rightNumberBallsLevel);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, rightFireBallCost);
    SHAPEFALL_STATE_FIELD(UpgradeMenu, fireSpeedValues);
    SHAPEFALL_STATE_FIELD(PlayerController, firePowerAlgorithm);
    SHAPEFALL_STATE_FIELD(PlayerController, firePower);
    SHAPEFALL_STATE_FIELD(PlayerController, ballsAlgorithm);
    SHAPEFALL_STATE_FIELD(PlayerController, numberBalls);
    SHAPEFALL_STATE_FIELD(PlayerController, balls);
    SHAPEFALL_STATE_FIELD(PlayerController, leftBallsAlgorithm);
    SHAPEFALL_STATE_FIELD(PlayerController, leftNumberBalls);
    SHAPEFALL_STATE_FIELD(PlayerController, leftBalls);
    SHAPEFALL_STATE_FIELD(PlayerController, rightBallsAlgorithm);
    SHAPEFALL_STATE_FIELD(PlayerController, rightNumberBalls);
    SHAPEFALL_STATE_FIELD(PlayerController, rightBalls);
    SHAPEFALL_STATE_FIELD(GameManager, score);
    SHAPEFALL_STATE_FIELD(GameManager, prevPowerup);
    SHAPEFALL_STATE_FIELD(GameManager, playedVideoAD);
    SHAPEFALL_STATE_FIELD(GameManager, deactivateSpeed);
    SHAPEFALL_STATE_FIELD(DeployShapes, running);
    SHAPEFALL_STATE_FIELD(DeployShapes, nLine);
    SHAPEFALL_STATE_FIELD(DeployShapes, exp);
    SHAPEFALL_STATE_FIELD(DeployShapes, spawnPositionForBigShape);
    SHAPEFALL_STATE_FIELD(DeployShapes, spawnPositionForPowerUp);
    SHAPEFALL_STATE_FIELD(Shape, moveDown);
    SHAPEFALL_STATE_FIELD(Shape, moveDownEndGame);
    SHAPEFALL_STATE_FIELD(Target, warning);
    SHAPEFALL_STATE_FIELD(Target, isPower);
    SHAPEFALL_STATE_FIELD(Target, spedUp);
    SHAPEFALL_STATE_FIELD(Target, runningSpeed);
    SHAPEFALL_STATE_FIELD(Target, ranSped);
    SHAPEFALL_STATE_FIELD(Target, frozen);
    SHAPEFALL_STATE_FIELD(Target, runningFrozen);
    SHAPEFALL_STATE_FIELD(Target, ranFrozen);
    SHAPEFALL_STATE_FIELD(Target, ranLerp);
    SHAPEFALL_STATE_FIELD(Target, firedFireBall);
    SHAPEFALL_STATE_FIELD(BallMovement, multiplier);
    SHAPEFALL_STATE_FIELD(GameManager, freeRevive);
  }

  // The record's references to scene objects, which no replay stores:
  // f(name, field) with platform::GameObject* and the sound source's
  // platform::Handle<platform::AudioSource>.
  template <typename G, typename F>
  static void visitReferences(G& g, F&& f) {
    SHAPEFALL_STATE_FIELD(Target, bullet);
    SHAPEFALL_STATE_FIELD(Target, bulletPlaceHolder);
    SHAPEFALL_STATE_FIELD(Target, powerBall);
    SHAPEFALL_STATE_FIELD(TargetLeft, bullet);
    SHAPEFALL_STATE_FIELD(TargetRight, bullet);
    SHAPEFALL_STATE_FIELD(Target, audioSource);
  }
#undef SHAPEFALL_STATE_FIELD
};

}  // namespace game
