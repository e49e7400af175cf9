#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/physics/PhysicsMaterial2D.hpp"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace platform {

class PhysicsWorld;

// A collision outline on its object's Rigidbody2D, or on a static body of its
// own when the object has none. The enabled switch takes it out of the world
// and puts it back. A trigger reports contacts but does not push.
class Collider2D : public ComponentKind<Collider2D> {
 public:
  bool isTrigger = false;
  PhysicsMaterial2D material;
  Vec2 offset{};
  // Balls that a shape boxes in with no free point left are sent here: they
  // report a contact begin with this collider (see BallSolver). One collider
  // of the world at a time, usually the collector.
  bool ballHome = false;

  ~Collider2D() override;
  void awake() override;
  void onEnabledChanged() override;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& o)
      : ComponentKind(o),
        isTrigger(o.isTrigger),
        material(o.material),
        offset(o.offset),
        ballHome(o.ballHome) {}
  // Adds this collider's fixture(s) to the body, scaled by scale; returns
  // the first. Every fixture carries def's user data (this collider).
  virtual b2Fixture* createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const = 0;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // not owned; set while registered
  b2Fixture* fixture_ = nullptr;   // the first of its fixtures, owned by the body
  b2Body* ownBody_ = nullptr;      // static body for a collider without Rigidbody2D
};

}  // namespace platform
