/*
 * Drives the scene changes: a tap on the start menu begins a run, widget handlers load the other
 * pages, and a finished run opens its panel. Each frame tries the tap first and turns to the
 * end-of-run request only when no fresh tap was seen. That request is a flag in the game-wide
 * record, raised elsewhere and cleared here.
 */
#include "menus/SceneTransition.hpp"

#include "menus/SceneIndex.hpp"
#include "menus/TapRule.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/EventSystem.hpp"
#include "shooting/Shooters.hpp"
#include "state/GameState.hpp"

namespace game {

void SceneTransition::awake() {
  gameState().SceneTransition.gameOver = false;
  x = false;
  startRoutine(turnOffx(kArmSeconds));
}

void SceneTransition::update() {
  // True also for a touch that landed on a widget, so that frame skips endOfRun(). Outside the
  // start menu this is false and endOfRun() runs.
  if (tapToPlay()) return;
  endOfRun();
}

bool SceneTransition::tapToPlay() {
  // Only in the start menu, once armed; then the shared rule of touch 0.
  if (engine().scenes().activeScene() != menus::kStartMenu || !x) return false;
  const TapRule::Result r = TapRule::check(engine());
  if (r == TapRule::Result::Tap) engine().scenes().load(menus::kGame);
  return r != TapRule::Result::None;
}

void SceneTransition::endOfRun() {
  GameState& g = gameState();
  if (!g.SceneTransition.gameOver) return;
  // Cleared before the panel opens, so one request opens one panel instead of reopening it every
  // frame.
  g.SceneTransition.gameOver = false;
  if (!g.GameManager.playedVideoAD) {
    platform::Log::debug("game over");
    child = reviveCanvas ? reviveCanvas->find("revivePanel") : nullptr;
  } else {
    child = gameOverCanvas ? gameOverCanvas->find("gameOverPanel") : nullptr;
  }
  if (child) child->setActive(true);
  // Time stays stopped, as the danger line left it: the panel waits.
  if (camera) Shooters::setEnabled(*camera, false);
  g.Shape.moveDownEndGame = false;
}

bool SceneTransition::IsPointerOverGameObject(int fingerId) const {
  return TapRule::overSelectedWidget(engine(), fingerId);
}

platform::Routine SceneTransition::turnOffx(float seconds) {
  co_await platform::wait(seconds);
  x = true;
}

void SceneTransition::LoadCredits() { engine().scenes().load(menus::kCredits); }

void SceneTransition::LoadThemePage() { engine().scenes().load(menus::kThemes); }

void SceneTransition::loadUpgradePage() { engine().scenes().load(menus::kUpgrades); }

void SceneTransition::loadGame() {
  GameState& g = gameState();
  // With a high score of 100, a score of 120 raises it to 120; an equal or lower score changes
  // nothing.
  if (g.GameManager.score > g.SceneTransition.highScore)
    g.SceneTransition.highScore = g.GameManager.score;
  engine().scenes().load(menus::kStartMenu);
}

}  // namespace game
