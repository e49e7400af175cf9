#pragma once

#include "platform/physics/Collider2D.hpp"

namespace platform {

class CircleCollider2D : public ComponentBase<CircleCollider2D, Collider2D> {
 public:
  float radius = 0.5f;  // world units before the object's scale

 protected:
  b2Fixture* createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;
};

}  // namespace platform
