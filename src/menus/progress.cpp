/*
 * Fills a score gauge from the game-wide high score, skipping parts that are not set.
 */
#include "menus/progress.hpp"

#include <cassert>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Slider.hpp"
#include "state/GameState.hpp"
#include "state/NumberAbbreviation.hpp"

namespace game {

void progress::start() {
  assert(health > 0.0f && "progress: the threshold must be above 0");
  const float best = static_cast<float>(gameState().SceneTransition.highScore);
  // The text stops at the threshold while the slider value does not: health 500 and a best of 800
  // give "500/500" and 1.6.
  const float shown = health > best ? best : health;
  if (platform::Label* label = Text ? Text->getComponent<platform::Label>() : nullptr)
    label->text = NumberAbbreviation::AbbreviateNumber(shown, NumberAbbreviation::kGaugeThreshold) +
                  "/" +
                  NumberAbbreviation::AbbreviateNumber(health, NumberAbbreviation::kGaugeThreshold);
  // The slider clamps what it draws, not what it is given.
  if (Slider) Slider->value = best / health;
  // This only ever enables; below the threshold the button keeps the state it had.
  if (health <= best)
    if (platform::Button* button = Ball ? Ball->getComponent<platform::Button>() : nullptr)
      button->setEnabled(true);
}

}  // namespace game
