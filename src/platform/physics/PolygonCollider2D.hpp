#pragma once

#include <vector>

#include "platform/physics/Collider2D.hpp"

namespace platform {

// A convex outline, counter-clockwise. Up to 8 points it is a solid polygon;
// longer outlines (round shapes) become a closed chain, one fixture either way.
class PolygonCollider2D : public ComponentBase<PolygonCollider2D, Collider2D> {
 public:
  std::vector<Vec2> points;

 protected:
  b2Fixture* createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;
};

}  // namespace platform
