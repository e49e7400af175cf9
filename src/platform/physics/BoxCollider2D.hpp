#pragma once

#include "platform/physics/Collider2D.hpp"

namespace platform {

class BoxCollider2D : public ComponentBase<BoxCollider2D, Collider2D> {
 public:
  Vec2 size{1.0f, 1.0f};  // full width and height before the object's scale

 protected:
  b2Fixture* createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;
};

}  // namespace platform
