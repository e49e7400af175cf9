#include "menus/LockedTile.hpp"

#include "platform/Button.hpp"
#include "platform/Image.hpp"

namespace game {

void LockedTile::update() {
  if (!button || !picture) return;
  picture->spriteColor.a = button->enabled() ? 1.0f : kLockedAlpha;
}

}  // namespace game
