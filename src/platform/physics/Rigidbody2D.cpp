/*
 * Registers the component with the physics world and routes its velocity to whatever stands for it
 * there: a ball in the solver, a Box2D body or, while it has neither, a stored value.
 */
#include "platform/physics/Rigidbody2D.hpp"

#include <box2d/b2_body.h>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/BallSolver.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

// The copy starts unregistered, with no body or ball, and takes the original's current velocity as
// its pending one.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : ComponentBase<Rigidbody2D>(o),
      bodyType(o.bodyType),
      gravityScale(o.gravityScale),
      bullet(o.bullet),
      fixedRotation(o.fixedRotation),
      sweptCircle(o.sweptCircle),
      pendingVelocity_(o.velocity()) {}

Rigidbody2D::~Rigidbody2D() {
  if (world_) world_->remove(*this);
}

void Rigidbody2D::awake() {
  if (!world_) engine().physics().add(*this);
}

Vec2 Rigidbody2D::velocity() const {
  if (world_ && ball_ != BallSolver::kNoBall) {
    const b2Vec2 v = world_->balls().velocity(ball_);
    return {v.x, v.y};
  }
  if (body_) {
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
  }
  return pendingVelocity_;
}

void Rigidbody2D::setVelocity(Vec2 v) {
  // Stored in every case, as velocity() falls back on it when there is neither ball nor body.
  pendingVelocity_ = v;
  if (world_ && ball_ != BallSolver::kNoBall)
    world_->balls().setVelocity(ball_, {v.x, v.y});
  else if (body_)
    body_->SetLinearVelocity({v.x, v.y});
}

}  // namespace platform
