#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

class b2Body;

namespace platform {

class PhysicsWorld;

// A body in the 2D world. Dynamic bodies are moved by the simulation and
// their pose is written back to the object after each step; kinematic and
// static bodies follow their object's transform (pushed before each step).
//
// Swept circles: a dynamic body with sweptCircle set and a CircleCollider2D
// is not a Box2D body. The world's ball solver moves it along its path
// against every fixture, bouncing without loss of speed; use it for the
// balls, which ignore each other and come in hundreds.
class Rigidbody2D : public ComponentBase<Rigidbody2D> {
 public:
  enum class BodyType { Static, Kinematic, Dynamic };
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1.0f;
  bool bullet = false;
  bool fixedRotation = true;
  bool sweptCircle = false;

  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D& o);
  ~Rigidbody2D() override;

  // World units per second. Before the body exists (a template copy whose
  // creation step has not run) the value is kept and applied at creation.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);

  void awake() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // not owned; set while registered
  b2Body* body_ = nullptr;         // owned by the world
  std::uint32_t ball_ = 0xffffffffu;
  Vec2 pendingVelocity_{};
};

}  // namespace platform
