#include "menus/BackKey.hpp"

#include "platform/Engine.hpp"
#include "platform/Input.hpp"

namespace game {

void BackKey::update() {
  if (engine().input().backPressedThisFrame() && onBack) onBack();
}

}  // namespace game
