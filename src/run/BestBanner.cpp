/*
 * Sets the text of the panel's "newBest" label once, at start, from the run's record if there is
 * one and otherwise from the game state's high score.
 */
#include "run/BestBanner.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "run/RunBest.hpp"
#include "state/GameState.hpp"

namespace game {

void BestBanner::start() {
  platform::GameObject* banner = gameObject().find("newBest");
  auto* label = banner ? banner->getComponent<platform::Label>() : nullptr;
  if (!label) return;
  if (best && best->isNewBest())
    label->text = "New best!";
  else
    label->text =
        "BEST " + std::to_string(best ? best->best() : gameState().SceneTransition.highScore);
}

}  // namespace game
