#include "run/HudBest.hpp"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "run/RunBest.hpp"
#include "state/GameState.hpp"

namespace game {

void HudBest::update() {
  auto* label = gameObject().getComponent<platform::Label>();
  if (!label) return;
  // The run manager raises the best score after this runs in a frame: show
  // the score itself once it is ahead.
  const GameState& g = gameState();
  const std::int32_t shown =
      best ? best->best() : std::max(g.SceneTransition.highScore, g.GameManager.score);
  if (shown != shown_ || label->text.empty()) label->text = std::to_string(shown);
  shown_ = shown;
  label->color = best && best->isNewBest() ? beaten : normal;
}

}  // namespace game
