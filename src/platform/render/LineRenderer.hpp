#pragma once

#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {

// A polyline through points in the object's local space (its rotation and
// scale apply), or in world space when worldSpace is set; width in world
// units. Dashed when dash > 0 (dash length, world units).
class LineRenderer : public ComponentBase<LineRenderer> {
 public:
  std::vector<Vec2> points;
  float width = 0.03f;
  Color startColor{1, 1, 1, 0.8f};
  Color endColor{1, 1, 1, 0.0f};
  float dash = 0.0f;
  int sortingOrder = 5;
  bool worldSpace = false;

  // Assigns: the points keep their buffer.
  Component* renewFrom(const Component& original) override {
    const auto& o = static_cast<const LineRenderer&>(original);
    points.assign(o.points.begin(), o.points.end());
    width = o.width;
    startColor = o.startColor;
    endColor = o.endColor;
    dash = o.dash;
    sortingOrder = o.sortingOrder;
    worldSpace = o.worldSpace;
    return this;
  }
};

}  // namespace platform
