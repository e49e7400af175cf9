#pragma once

#include <vector>

#include "platform/physics/Collider2D.hpp"

namespace platform {

// A convex outline, counter-clockwise. Up to 8 points it is a solid polygon;
// longer outlines (round shapes) become a closed chain, one fixture either way.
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
