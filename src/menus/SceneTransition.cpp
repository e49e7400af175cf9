#include "menus/SceneTransition.hpp"

#include "platform/Engine.hpp"
#include "platform/EventSystem.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "scenes/SceneRegistry.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "state/GameState.hpp"

namespace game {

void SceneTransition::awake() {
  gameState().SceneTransition.gameOver = false;
  x = false;
  startRoutine(turnOffx(kArmSeconds));
}

void SceneTransition::update() {
  if (tapToPlay()) return;
  endOfRun();
}

bool SceneTransition::tapToPlay() {
  const platform::Input& input = engine().input();
  // Only touch 0, only in the frame it begins, only in the start menu once armed.
  if (input.touchCount() < 1) return false;
  const platform::Touch& touch = input.touch(0);
  if (touch.phase != platform::TouchPhase::Began) return false;
  if (engine().scenes().activeScene() != scenes::kStartMenu || !x) return false;
  if (IsPointerOverGameObject(touch.fingerId)) {
    platform::Log::info("Hit UI, Ignore Touch");
    return true;
  }
  platform::Log::info("Handle Touch");
  engine().scenes().load(scenes::kGame);
  return true;
}

void SceneTransition::endOfRun() {
  GameState& g = gameState();
  if (!g.SceneTransition.gameOver) return;
  g.SceneTransition.gameOver = false;
  if (!g.GameManager.playedVideoAD) {
    platform::Log::info("game over");
    child = reviveCanvas ? reviveCanvas->find("revivePanel") : nullptr;
  } else {
    child = gameOverCanvas ? gameOverCanvas->find("gameOverPanel") : nullptr;
  }
  if (child) child->setActive(true);
  // Time stays stopped, as the danger line left it: the panel waits.
  if (camera) {
    if (auto* t = camera->getComponent<Target>()) t->setEnabled(false);
    if (auto* t = camera->getComponent<TargetRight>()) t->setEnabled(false);
    if (auto* t = camera->getComponent<TargetLeft>()) t->setEnabled(false);
  }
  g.Shape.moveDownEndGame = false;
}

bool SceneTransition::IsPointerOverGameObject(int fingerId) const {
  const platform::EventSystem& events = engine().eventSystem();
  return events.pointerOverWidget(fingerId) && events.selectedWidget() != nullptr;
}

platform::Routine SceneTransition::turnOffx(float seconds) {
  co_await platform::wait(seconds);
  x = true;
}

void SceneTransition::LoadCredits() { engine().scenes().load(scenes::kCredits); }

void SceneTransition::LoadThemePage() { engine().scenes().load(scenes::kThemes); }

void SceneTransition::loadUpgradePage() { engine().scenes().load(scenes::kUpgrades); }

void SceneTransition::loadGame() {
  GameState& g = gameState();
  if (g.GameManager.score > g.SceneTransition.highScore)
    g.SceneTransition.highScore = g.GameManager.score;
  engine().scenes().load(scenes::kStartMenu);
}

}  // namespace game
