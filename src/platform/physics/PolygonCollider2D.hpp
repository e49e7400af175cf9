#pragma once

#include <vector>

#include "platform/physics/Collider2D.hpp"

namespace platform {

// A convex outline, counter-clockwise, always solid. Up to 8 points it is one
// polygon; a longer outline whose points lie on a circle is that circle, any
// other is a few convex pieces (fixtures) of the same collider.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<PolygonCollider2D>(*this);
  }

 protected:
  b2Fixture* createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;
};

}  // namespace platform
