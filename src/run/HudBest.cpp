#include "run/HudBest.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "run/RunBest.hpp"
#include "state/GameState.hpp"

namespace game {

void HudBest::update() {
  auto* label = gameObject().getComponent<platform::Label>();
  if (!label) return;
  const std::int32_t shown = gameState().SceneTransition.highScore;
  if (shown != shown_ || label->text.empty()) label->text = std::to_string(shown);
  shown_ = shown;
  label->color = best && best->isNewBest() ? beaten : normal;
}

}  // namespace game
