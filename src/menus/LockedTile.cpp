/*
 * Derives the picture's alpha from the button's enabled state every frame, so switching the button
 * is enough.
 */
#include "menus/LockedTile.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"

namespace game {

void LockedTile::update() {
  if (!button || !picture) return;
  picture->spriteColor.a = button->enabled() ? 1.0f : kLockedAlpha;
}

}  // namespace game
