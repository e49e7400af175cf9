/*
 * Mirrors the shared record behind gameState() onto the display and into the profile once per
 * frame. update() reads score, money, ball counts and power-up flags there, and turns a flag into
 * a timed routine. When its wait ends, the routine writes the normal state back into the same
 * record, where a later update() finds it.
 */
#include "run/GameManager.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Label.hpp"
#include "profile/Player.hpp"
#include "state/GameState.hpp"
#include "state/PowerUpDurations.hpp"

namespace game {

void GameManager::awake() {
  if (player) gameState().SceneTransition.muted = player->muted;
}

void GameManager::start() {
  GameState& g = gameState();
  g.GameManager.deactivateSpeed = false;
  g.GameManager.score = 0;
  child = fadecanvas ? fadecanvas->find("panelFadeTransition") : nullptr;
  if (child) child->setActive(true);
  startRoutine(turnOffCanvas(kFadeSeconds));
  g.GameManager.playedVideoAD = false;
}

platform::Routine GameManager::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  // Looked up again because update() has meanwhile pointed child at the score and ball labels.
  child = fadecanvas ? fadecanvas->find("panelFadeTransition") : nullptr;
  if (child) child->setActive(false);
}

void GameManager::update() {
  GameState& g = gameState();
  child = setLabel("score", std::to_string(g.GameManager.score));
  // Strictly greater, so this save runs only when the best rises: with a best of 100, a score of
  // 101 is saved once, and the next frame at 101 is not.
  if (g.GameManager.score > g.SceneTransition.highScore) {
    g.SceneTransition.highScore = g.GameManager.score;
    savePlayerHighScore();
  }
  const auto& pc = g.PlayerController;
  child = setLabel("ballCount",
                   "x" + std::to_string(pc.numberBalls + pc.leftNumberBalls + pc.rightNumberBalls));
  // moveDown stays false for the whole freeze; running keeps the frames in between from starting
  // more timers.
  if (!g.Shape.moveDown && !running) {
    running = true;
    startRoutine(moveDownDeactivate());
  }
  // The flag requests a speed-up, whatever its name says; clearing it makes one request start one
  // timer.
  if (g.GameManager.deactivateSpeed) {
    g.GameManager.deactivateSpeed = false;
    g.BallMovement.multiplier = kSpeedUpMultiplier;
    startRoutine(speedDeactivate());
  }
  childMoney = setLabel("moneyScore", std::to_string(g.SceneTransition.money));
  savePlayerMoney();
}

platform::GameObject* GameManager::setLabel(const char* name, const std::string& text) {
  platform::GameObject* found = canvas ? canvas->find(name) : nullptr;
  if (!found) return nullptr;
  if (auto* label = found->getComponent<platform::Label>()) label->text = text;
  if (auto* mesh = found->getComponent<platform::TextMesh>()) mesh->text = text;
  return found;
}

// The game scene saves on every frame: the fast form, which the profile syncs
// when the scene is left.
void GameManager::savePlayerHighScore() {
  if (!player) return;
  player->highscore = gameState().SceneTransition.highScore;
  player->SavePlayer(platform::Durability::Fast);
}

void GameManager::savePlayerMoney() {
  if (!player) return;
  player->money = gameState().SceneTransition.money;
  player->SavePlayer(platform::Durability::Fast);
}

platform::Routine GameManager::speedDeactivate() {
  co_await platform::wait(PowerUpDurations::kSpeedUpSeconds);
  platform::Log::debug("Slowed");
  gameState().BallMovement.multiplier = kNormalMultiplier;
}

platform::Routine GameManager::moveDownDeactivate() {
  co_await platform::wait(PowerUpDurations::kFreezeSeconds);
  GameState& g = gameState();
  // Restored in the same step that clears running, so the next update() does not take the ended
  // freeze for a new one.
  g.Shape.moveDown = true;
  g.DeployShapes.running = true;
  running = false;
}

}  // namespace game
