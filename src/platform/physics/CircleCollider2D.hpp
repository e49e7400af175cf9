#pragma once

#include "platform/physics/Collider2D.hpp"

namespace platform {

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  // world units before the object's scale
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<CircleCollider2D>(*this);
  }

 protected:
  b2Fixture* createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;
};

}  // namespace platform
