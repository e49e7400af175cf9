/*
 * Sets the muzzle's alpha and the mark once; a null level counts as not bought.
 */
#include "menus/ShooterBadge.hpp"

#include <string>

#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"

namespace game {

void ShooterBadge::start() {
  const bool bought = level && *level > 0;
  if (muzzle) muzzle->color.a = bought ? 1.0f : kDimAlpha;
  if (mark) mark->text = bought ? "x" + std::to_string(*level) : "+";
}

}  // namespace game
