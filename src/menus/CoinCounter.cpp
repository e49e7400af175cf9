/*
 * Eases the shown number from its old value to the new one, fast at first.
 */
#include "menus/CoinCounter.hpp"

#include <algorithm>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/render/TextMesh.hpp"
#include "state/GameState.hpp"

namespace game {

void CoinCounter::start() {
  shown_ = from_ = to_ = gameState().SceneTransition.money;
  elapsed_ = kSeconds;
}

void CoinCounter::update() {
  const std::int32_t money = gameState().SceneTransition.money;
  if (money != to_) {
    // A change during a count starts from the number on screen, so it does not jump.
    from_ = shown_;
    to_ = money;
    elapsed_ = 0.0f;
  }
  elapsed_ = std::min(kSeconds, elapsed_ + engine().time().unscaledDeltaTime());
  const float t = elapsed_ / kSeconds;
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  // From 100 to 40 at half time, eased is 0.75 and 55 is shown.
  shown_ = from_ + static_cast<std::int32_t>(static_cast<float>(to_ - from_) * eased);
  if (t >= 1.0f) shown_ = to_;
  if (text) text->text = std::to_string(shown_);
}

}  // namespace game
