#include "state/StatePrinter.hpp"

#include <string>
#include <string_view>

#include "state/FloatText.hpp"

namespace game {
namespace {

// One value in its printed form; the overloads cover every field type.
std::string text(std::int32_t v) { return std::to_string(v); }
std::string text(float v) { return FloatText::format(v); }
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(const std::optional<std::string>& v) { return v ? *v : "none"; }
std::string text(const platform::GameObject* v) { return platform::objectName(v); }
std::string text(const platform::Handle<platform::AudioSource>& v) {
  const platform::AudioSource* source = v.get();
  return platform::objectName(source ? &source->gameObject() : nullptr);
}
template <std::size_t N>
std::string text(const std::array<float, N>& values) {
  std::string joined;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) joined += ',';
    joined += FloatText::format(values[i]);
  }
  return joined;
}

template <typename T>
void line(std::ostream& out, std::string_view key, const T& value) {
  out << key << '=' << text(value) << '\n';
}

}  // namespace

void StatePrinter::print(const GameState& g, std::ostream& out) {
  // Money, score and high score.
  line(out, "SceneTransition.money", g.SceneTransition.money);
  line(out, "SceneTransition.highScore", g.SceneTransition.highScore);
  line(out, "GameManager.score", g.GameManager.score);

  // Skins and sound.
  line(out, "SceneTransition.currBall", g.SceneTransition.currBall);
  line(out, "SceneTransition.currTheme", g.SceneTransition.currTheme);
  line(out, "SceneTransition.muted", g.SceneTransition.muted);

  // Upgrade levels and prices.
  const UpgradeMenuFields& u = g.UpgradeMenu;
  line(out, "UpgradeMenu.fireSpeedLevel", u.fireSpeedLevel);
  line(out, "UpgradeMenu.fireSpeedCost", u.fireSpeedCost);
  line(out, "UpgradeMenu.firePowerLevel", u.firePowerLevel);
  line(out, "UpgradeMenu.firePowerCost", u.firePowerCost);
  line(out, "UpgradeMenu.numberBallsLevel", u.numberBallsLevel);
  line(out, "UpgradeMenu.numberBallsCost", u.numberBallsCost);
  line(out, "UpgradeMenu.leftNumberBallsLevel", u.leftNumberBallsLevel);
  line(out, "UpgradeMenu.leftFireBallCost", u.leftFireBallCost);
  line(out, "UpgradeMenu.rightNumberBallsLevel", u.rightNumberBallsLevel);
  line(out, "UpgradeMenu.rightFireBallCost", u.rightFireBallCost);
  line(out, "UpgradeMenu.fireSpeedValues", u.fireSpeedValues);

  // Shooter stats.
  const PlayerControllerFields& p = g.PlayerController;
  line(out, "PlayerController.firePowerAlgorithm", p.firePowerAlgorithm);
  line(out, "PlayerController.firePower", p.firePower);
  line(out, "PlayerController.ballsAlgorithm", p.ballsAlgorithm);
  line(out, "PlayerController.numberBalls", p.numberBalls);
  line(out, "PlayerController.balls", p.balls);
  line(out, "PlayerController.leftBallsAlgorithm", p.leftBallsAlgorithm);
  line(out, "PlayerController.leftNumberBalls", p.leftNumberBalls);
  line(out, "PlayerController.leftBalls", p.leftBalls);
  line(out, "PlayerController.rightBallsAlgorithm", p.rightBallsAlgorithm);
  line(out, "PlayerController.rightNumberBalls", p.rightNumberBalls);
  line(out, "PlayerController.rightBalls", p.rightBalls);

  // Run progress and end of run.
  line(out, "DeployShapes.running", g.DeployShapes.running);
  line(out, "DeployShapes.nLine", g.DeployShapes.nLine);
  line(out, "DeployShapes.exp", g.DeployShapes.exp);
  line(out, "DeployShapes.spawnPositionForBigShape", g.DeployShapes.spawnPositionForBigShape);
  line(out, "DeployShapes.spawnPositionForPowerUp", g.DeployShapes.spawnPositionForPowerUp);
  line(out, "GameManager.prevPowerup", g.GameManager.prevPowerup);
  line(out, "Shape.moveDown", g.Shape.moveDown);
  line(out, "Shape.moveDownEndGame", g.Shape.moveDownEndGame);
  line(out, "SceneTransition.gameOver", g.SceneTransition.gameOver);
  line(out, "GameManager.playedVideoAD", g.GameManager.playedVideoAD);
  line(out, "Target.warning", g.Target.warning);

  // Power-ups and the shooters' templates.
  const TargetFields& t = g.Target;
  line(out, "Target.bullet", t.bullet);
  line(out, "Target.bulletPlaceHolder", t.bulletPlaceHolder);
  line(out, "Target.powerBall", t.powerBall);
  line(out, "TargetLeft.bullet", g.TargetLeft.bullet);
  line(out, "TargetRight.bullet", g.TargetRight.bullet);
  line(out, "Target.audioSource", t.audioSource);
  line(out, "Target.isPower", t.isPower);
  line(out, "Target.spedUp", t.spedUp);
  line(out, "Target.runningSpeed", t.runningSpeed);
  line(out, "Target.ranSped", t.ranSped);
  line(out, "Target.frozen", t.frozen);
  line(out, "Target.runningFrozen", t.runningFrozen);
  line(out, "Target.ranFrozen", t.ranFrozen);
  line(out, "Target.ranLerp", t.ranLerp);
  line(out, "Target.firedFireBall", t.firedFireBall);
  line(out, "GameManager.deactivateSpeed", g.GameManager.deactivateSpeed);
  line(out, "BallMovement.multiplier", g.BallMovement.multiplier);
}

}  // namespace game
