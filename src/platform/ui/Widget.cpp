/*
 * Hit test reaching half the size either side of center, edges included.
 */
#include "platform/ui/Widget.hpp"

namespace platform {

bool Widget::contains(Vec2 p) const {
  return p.x >= center.x - size.x * 0.5f && p.x <= center.x + size.x * 0.5f &&
         p.y >= center.y - size.y * 0.5f && p.y <= center.y + size.y * 0.5f;
}

}  // namespace platform
