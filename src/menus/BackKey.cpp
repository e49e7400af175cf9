#include "menus/BackKey.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"

namespace game {

void BackKey::update() {
  if (engine().input().backPressedThisFrame() && onBack) onBack();
}

}  // namespace game
