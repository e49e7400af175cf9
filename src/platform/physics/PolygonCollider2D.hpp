#pragma once

#include <vector>

#include "platform/physics/Collider2D.hpp"

namespace platform {

// A convex outline, counter-clockwise, always solid. Up to 8 points it is one
// polygon; a longer outline whose points lie on a circle is that circle, any
// other is a few convex pieces (fixtures) of the same collider.
class PolygonCollider2D : public ComponentBase<PolygonCollider2D, Collider2D> {
 public:
  std::vector<Vec2> points;

  PolygonCollider2D() = default;
  PolygonCollider2D(const PolygonCollider2D&) = default;
  // A fresh copy of original in place, the points keeping their buffer.
  Component* renewFrom(const Component& original) override;

 protected:
  b2Fixture* createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;

 private:
  PolygonCollider2D(const PolygonCollider2D& o, std::vector<Vec2>&& buffer);
};

}  // namespace platform
