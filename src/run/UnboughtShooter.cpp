/*
 * Sets the muzzle's look once from the level that the pointer leads to.
 */
#include "run/UnboughtShooter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace game {

void UnboughtShooter::start() {
  // An unset level counts as not bought, the same as level 0.
  const bool bought = level && *level > 0;
  platform::GameObject& o = gameObject();
  if (platform::GameObject* plus = o.find("plus")) plus->setActive(!bought);
  if (bought) return;
  if (auto* r = o.getComponent<platform::SpriteRenderer>()) r->color.a = kDimAlpha;
  if (platform::GameObject* halo = o.find("halo")) halo->setActive(false);
}

}  // namespace game
