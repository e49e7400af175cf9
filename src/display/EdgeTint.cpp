/*
 * Copies the carrier's colour to the parts, scaling only alpha: 0.6 at weight 2 gives 1.
 */
#include "display/EdgeTint.hpp"

#include <algorithm>

#include "platform/ui/Image.hpp"

namespace game {

void EdgeTint::update() {
  if (!carrier) return;
  const platform::Color c = carrier->color;
  for (const Part& p : parts)
    if (p.image) p.image->color = c.withAlpha(std::min(1.0f, c.a * p.weight));
}

}  // namespace game
