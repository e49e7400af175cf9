/*
 * Polls the input each frame; both keys going down together still give one call.
 */
#include "menus/BackKey.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"

namespace game {

void BackKey::update() {
  const platform::Input& input = engine().input();
  const bool pressed =
      input.backPressedThisFrame() || (pauseKeyToo && input.keys().pressed(platform::Keys::kPause));
  // Calling an empty std::function would throw.
  if (pressed && onBack) onBack();
}

}  // namespace game
