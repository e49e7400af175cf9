/*
 * Writes the final score once in start(), then waits in update() for a press that no selected
 * widget claims, keeps the best score and leaves the scene.
 */
#include "run/gameOver.hpp"

#include <string>

#include "menus/TapRule.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Label.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

namespace game {

void gameOver::start() {
  if (platform::GameObject* score = gameObject().find("score"))
    if (auto* label = score->getComponent<platform::Label>())
      label->text = std::to_string(gameState().GameManager.score);
}

void gameOver::update() {
  const platform::Input& input = engine().input();
  if (!input.primaryPressBeganThisFrame()) return;
  // A press on one of the panel's buttons is the button's.
  if (input.touchCount() > 0 && TapRule::overSelectedWidget(engine(), input.touch(0).fingerId))
    return;
  // Kept before the load is requested, so the record is up to date when the scene changes.
  keepBest(player);
  engine().scenes().load(0);
}

void gameOver::keepBest(Player* player) {
  GameState& g = gameState();
  // A tie is not a new best: 40 against 40 returns here and saves nothing.
  if (g.GameManager.score <= g.SceneTransition.highScore) return;
  g.SceneTransition.highScore = g.GameManager.score;
  if (player) {
    player->highscore = g.SceneTransition.highScore;
    SaveSystem::SavePlayer(*player);
  }
}

}  // namespace game
