/*
 * Writes the game-wide record as text, one "name=value" line per field. StateFields walks the
 * record and hands over each field with its name, an overload of text() picked by the field's type
 * turns the value into a string, and the strings are then written in the order of a separate name
 * list. The two lists are joined by name alone, so the spelling must match exactly. The record is
 * only read.
 */
#include "state/StatePrinter.hpp"

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/FloatText.hpp"
#include "state/StateFields.hpp"

namespace game {
namespace {

// One value in its printed form; the overloads cover every field type.
std::string text(std::int32_t v) { return std::to_string(v); }
std::string text(float v) { return FloatText::format(v); }
// Without this overload a bool would be promoted to an integer and print as 1 or 0.
std::string text(bool v) { return v ? "true" : "false"; }
// An absent key prints as "none", which looks the same as a key holding that word.
std::string text(const std::optional<std::string>& v) { return v ? *v : "none"; }
// A pointer could also convert to bool, but adding const is the better match, so a template prints
// by name and not as "true".
std::string text(const platform::GameObject* v) { return std::string(platform::objectName(v)); }
// The handle is resolved first, and only a source that is still there is asked for its object;
// otherwise a null pointer is named, as for an unset template.
std::string text(const platform::Handle<platform::AudioSource>& v) {
  const platform::AudioSource* source = v.get();
  return std::string(platform::objectName(source ? &source->gameObject() : nullptr));
}
// Joined by commas with no space and none at the end, so the fire speeds begin "0.2,0.19,0.18".
template <std::size_t N>
std::string text(const std::array<float, N>& values) {
  std::string joined;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) joined += ',';
    joined += FloatText::format(values[i]);
  }
  return joined;
}

// --print-state's order, which tools rely on: grouped by topic, not by
// owner. Every name is one of StateFields' (values or references), each once;
// StatePrinterTest holds the two lists together.
constexpr std::string_view kOrder[] = {
    // Money, score and high score.
    "SceneTransition.money",
    "SceneTransition.highScore",
    "GameManager.score",
    // Skins and sound.
    "SceneTransition.currBall",
    "SceneTransition.currTheme",
    "SceneTransition.muted",
    // Upgrade levels and prices.
    "UpgradeMenu.fireSpeedLevel",
    "UpgradeMenu.fireSpeedCost",
    "UpgradeMenu.firePowerLevel",
    "UpgradeMenu.firePowerCost",
    "UpgradeMenu.numberBallsLevel",
    "UpgradeMenu.numberBallsCost",
    "UpgradeMenu.leftNumberBallsLevel",
    "UpgradeMenu.leftFireBallCost",
    "UpgradeMenu.rightNumberBallsLevel",
    "UpgradeMenu.rightFireBallCost",
    "UpgradeMenu.fireSpeedValues",
    // Shooter stats.
    "PlayerController.firePowerAlgorithm",
    "PlayerController.firePower",
    "PlayerController.ballsAlgorithm",
    "PlayerController.numberBalls",
    "PlayerController.balls",
    "PlayerController.leftBallsAlgorithm",
    "PlayerController.leftNumberBalls",
    "PlayerController.leftBalls",
    "PlayerController.rightBallsAlgorithm",
    "PlayerController.rightNumberBalls",
    "PlayerController.rightBalls",
    // Run progress and end of run.
    "DeployShapes.running",
    "DeployShapes.nLine",
    "DeployShapes.exp",
    "DeployShapes.spawnPositionForBigShape",
    "DeployShapes.spawnPositionForPowerUp",
    "GameManager.prevPowerup",
    "Shape.moveDown",
    "Shape.moveDownEndGame",
    "SceneTransition.gameOver",
    "GameManager.playedVideoAD",
    "GameManager.freeRevive",
    "Target.warning",
    // Power-ups and the shooters' templates.
    "Target.bullet",
    "Target.bulletPlaceHolder",
    "Target.powerBall",
    "TargetLeft.bullet",
    "TargetRight.bullet",
    "Target.audioSource",
    "Target.isPower",
    "Target.spedUp",
    "Target.runningSpeed",
    "Target.ranSped",
    "Target.frozen",
    "Target.runningFrozen",
    "Target.ranFrozen",
    "Target.ranLerp",
    "Target.firedFireBall",
    "GameManager.deactivateSpeed",
    "BallMovement.multiplier",
};

}  // namespace

std::span<const std::string_view> StatePrinter::order() { return kOrder; }

// Both visits must finish before the loop, because the printed order mixes references such as
// Target.bullet in among the plain values. A field that is visited but not listed in kOrder is
// left out of the output.
void StatePrinter::print(const GameState& g, std::ostream& out) {
  std::vector<std::pair<std::string_view, std::string>> texts;
  auto take = [&texts](std::string_view name, const auto& value) {
    texts.emplace_back(name, text(value));
  };
  StateFields::visit(g, take);
  StateFields::visitReferences(g, take);
  for (std::string_view name : kOrder) {
    const auto it =
        std::find_if(texts.begin(), texts.end(), [name](const auto& t) { return t.first == name; });
    // With NDEBUG defined the assert vanishes, and the test below then skips the unmatched name
    // instead of dereferencing the end iterator.
    assert(it != texts.end() && "StatePrinter: a printed name that StateFields does not pass");
    if (it != texts.end()) out << name << '=' << it->second << '\n';
  }
}

}  // namespace game
