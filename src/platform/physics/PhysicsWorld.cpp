/*
 * Keeps Box2D bodies, swept balls and game objects in step, and hands touches to components.
 * Registering a rigid body or collider only lists it; the next step creates what it needs, copies
 * changed transforms in, runs Box2D, then the ball solver, and writes the results back to the
 * objects. Touches from both simulations go into one pending list, which is delivered by a
 * separate call once no simulation is running. Fixtures carry their collider's address as user
 * data, which is how a touch finds its way back to an object. The solver keeps raw fixture
 * pointers, so it has to forget a fixture before Box2D frees it.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cassert>
#include <numbers>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/BallSolver.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/physics/ShapeMover.hpp"

namespace platform {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Keeps the shift in category() and the index into masks_ in range: layer -1 is treated as layer
// 0, and one past the end as the last layer.
int clampLayer(int layer) { return std::clamp(layer, 0, PhysicsWorld::kLayers - 1); }

Rigidbody2D* bodyOf(GameObject& o) { return o.getComponent<Rigidbody2D>(); }

// One trigger is enough, even if it sits beside solid colliders or is switched off.
bool hasTrigger(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* col = componentAs<Collider2D>(c.get()); col && col->isTrigger) return true;
  return false;
}

// Every fixture of a collider (a long outline makes several), on its body.
template <typename Visit>
void forEachFixture(const Collider2D& c, b2Fixture* first, Visit visit) {
  // Null for a collider that has no fixture at the moment, such as a disabled one or one
  // represented by a ball.
  if (!first) return;
  for (b2Fixture* f = first->GetBody()->GetFixtureList(); f;) {
    // Read before the visit, because destroyFixture frees f inside it.
    b2Fixture* next = f->GetNext();
    // Several colliders can share one rigid body, so the body's list also holds fixtures of
    // others.
    if (f->GetUserData().pointer == reinterpret_cast<std::uintptr_t>(&c)) visit(f);
    f = next;
  }
}

// Object rotation is in degrees and Box2D takes radians: 90 becomes about 1.571.
void pushPose(b2Body& body, const GameObject& o) {
  const Vec3 p = o.position();
  if (body.GetType() == b2_kinematicBody)
    ShapeMover::moveTo(body, {p.x, p.y}, o.rotation() * kDegToRad);
  else
    body.SetTransform({p.x, p.y}, o.rotation() * kDegToRad);
}

}  // namespace

// All mask bits start set, so every pair of layers collides until ignoreLayerCollision says
// otherwise.
PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2{0.0f, -9.81f})) {
  masks_.fill(0xffff);
  world_->SetContactListener(this);
  balls_ = std::make_unique<BallSolver>(*world_);
  // A frame's contacts fit without growing the lists: a few hundred balls
  // touch at most a couple of things each in a step.
  pending_.reserve(kReservedContacts);
  dispatching_.reserve(kReservedContacts);
}

// Clears the back pointers so that a collider destroyed later sees a null world_ and does not call
// remove() on a dead world.
PhysicsWorld::~PhysicsWorld() {
  // Components outlive nothing here: the engine clears its scene first.
  for (Collider2D* c : colliders_)
    c->world_ = nullptr, c->fixture_ = nullptr, c->ownBody_ = nullptr;
  for (Rigidbody2D* b : bodies_) b->world_ = nullptr, b->body_ = nullptr;
  world_->SetContactListener(nullptr);
}

std::uint16_t PhysicsWorld::category(int layer) const {
  return static_cast<std::uint16_t>(1u << clampLayer(layer));
}

std::uint16_t PhysicsWorld::mask(int layer) const { return masks_[clampLayer(layer)]; }

// Uses the filter a ball on this layer would have. It does not call sync(), so a transform changed
// since the last step is not yet seen by the cast.
std::optional<PhysicsWorld::BallHit> PhysicsWorld::castBall(int layer, Vec2 from, Vec2 translation,
                                                            float radius) {
  b2Filter filter;
  filter.categoryBits = category(layer);
  filter.maskBits = mask(layer);
  BallSolver::Hit hit;
  if (!balls_->castCircle({from.x, from.y}, {translation.x, translation.y}, radius, filter, hit))
    return std::nullopt;
  return BallHit{hit.fraction, {hit.centre.x, hit.centre.y}, {hit.normal.x, hit.normal.y}};
}

// Both sides must accept each other, the same two-way test Box2D applies to filter bits.
bool PhysicsWorld::layersCollide(int a, int b) const {
  return (mask(a) & category(b)) && (mask(b) & category(a));
}

// Both masks change, to keep the relation symmetric. Ignoring layers 1 and 3 from the initial
// state clears 0x0008 in masks_[1], giving 0xfff7, and 0x0002 in masks_[3], giving 0xfffd.
void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  a = clampLayer(a);
  b = clampLayer(b);
  const auto before = masks_;
  if (ignore) {
    masks_[a] &= static_cast<std::uint16_t>(~category(b));
    masks_[b] &= static_cast<std::uint16_t>(~category(a));
  } else {
    masks_[a] |= category(b);
    masks_[b] |= category(a);
  }
  // Every ball sets the same switch at its start: only a real change refilters.
  if (masks_ != before) refilter();
}

void PhysicsWorld::setGravity(Vec2 g) { world_->SetGravity({g.x, g.y}); }

// Fixtures and balls hold their own copies of the mask, so a changed table has to be written into
// both. The category bits stay as they were at creation.
void PhysicsWorld::refilter() {
  for (Collider2D* c : colliders_) {
    forEachFixture(*c, c->fixture_, [&](b2Fixture* fixture) {
      b2Filter f = fixture->GetFilterData();
      f.maskBits = mask(c->gameObject().layer());
      fixture->SetFilterData(f);
    });
  }
  for (Rigidbody2D* rb : bodies_) {
    if (rb->ball_ == BallSolver::kNoBall) continue;
    b2Filter f = balls_->filter(rb->ball_);
    f.maskBits = mask(rb->gameObject().layer());
    balls_->setFilter(rb->ball_, f);
  }
}

void PhysicsWorld::add(Rigidbody2D& body) {
  body.world_ = this;
  bodies_.push_back(&body);
}

// The order matters: the solver forgets the fixtures, colliders on the body drop their pointers
// and pinned_ loses its entry, all before DestroyBody frees the body together with its fixtures.
void PhysicsWorld::remove(Rigidbody2D& rb) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
  if (rb.ball_ != BallSolver::kNoBall) {
    balls_->remove(rb.ball_);
    rb.ball_ = BallSolver::kNoBall;
  }
  if (rb.body_) {
    for (b2Fixture* f = rb.body_->GetFixtureList(); f; f = f->GetNext()) forget(f);
    for (Collider2D* c : colliders_)
      if (c->fixture_ && c->fixture_->GetBody() == rb.body_) c->fixture_ = nullptr;
    pinned_.erase(std::remove(pinned_.begin(), pinned_.end(), rb.body_), pinned_.end());
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
  }
  rb.world_ = nullptr;
}

void PhysicsWorld::add(Collider2D& collider) {
  collider.world_ = this;
  colliders_.push_back(&collider);
}

void PhysicsWorld::remove(Collider2D& c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  // Must come before the own body is destroyed, since the fixtures are found through their body.
  destroyFixture(c);
  if (c.ownBody_) {
    pinned_.erase(std::remove(pinned_.begin(), pinned_.end(), c.ownBody_), pinned_.end());
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  c.world_ = nullptr;
}

// The collider stays registered and keeps its own body, if it has one; sync() makes a new fixture
// once it is enabled again.
void PhysicsWorld::disable(Collider2D& c) { destroyFixture(c); }

void PhysicsWorld::destroyFixture(Collider2D& c) {
  forEachFixture(c, c.fixture_, [this](b2Fixture* f) {
    forget(f);
    f->GetBody()->DestroyFixture(f);
  });
  c.fixture_ = nullptr;
}

void PhysicsWorld::forget(b2Fixture* f) { balls_->forgetFixture(f); }

void PhysicsWorld::makeBody(Rigidbody2D& rb) {
  GameObject& o = rb.gameObject();
  const Vec3 p = o.position();
  // A swept dynamic body with a circle collider becomes a ball and gets no Box2D body. Without a
  // circle it falls through to an ordinary body.
  if (rb.sweptCircle && rb.bodyType == Rigidbody2D::BodyType::Dynamic) {
    if (auto* circle = o.getComponent<CircleCollider2D>()) {
      const Vec3 s = o.lossyScale();
      b2Filter f;
      f.categoryBits = category(o.layer());
      f.maskBits = mask(o.layer());
      // The larger axis scale sets the radius: 0.5 at scale (2, -3) gives 1.5. The circle's
      // address is the user data that step() turns back into a collider.
      rb.ball_ = balls_->add({p.x, p.y}, {rb.pendingVelocity_.x, rb.pendingVelocity_.y},
                             circle->radius * std::max(std::abs(s.x), std::abs(s.y)), f,
                             reinterpret_cast<std::uintptr_t>(circle));
      o.clearTransformChanged();
      return;
    }
  }
  b2BodyDef def;
  // Box2D makes contacts only where at least one body is dynamic, so a static object with a
  // trigger gets a weightless dynamic body that step() puts back in place. This is decided once,
  // when the body is made.
  const bool pin = rb.bodyType == Rigidbody2D::BodyType::Static && hasTrigger(o);
  def.type = pin || rb.bodyType == Rigidbody2D::BodyType::Dynamic ? b2_dynamicBody
             : rb.bodyType == Rigidbody2D::BodyType::Kinematic    ? b2_kinematicBody
                                                                  : b2_staticBody;
  def.position = {p.x, p.y};
  def.angle = o.rotation() * kDegToRad;
  def.gravityScale = pin ? 0.0f : rb.gravityScale;
  def.bullet = rb.bullet;
  def.fixedRotation = rb.fixedRotation;
  def.linearVelocity = {rb.pendingVelocity_.x, rb.pendingVelocity_.y};
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
  // A sleeping sensor would miss a kinematic shape moved onto it, so only
  // kinematic bodies sleep: one that stands still (a shape moved by its
  // transform) needs no integration, its pushed pose goes straight to the
  // broad-phase, and its contacts with the awake sensors are still updated.
  // That keeps the step's cost of hundreds of shapes near nothing. Box2D
  // wakes it again when it is given a velocity.
  const bool still =
      def.type == b2_kinematicBody && b2Dot(def.linearVelocity, def.linearVelocity) == 0.0f;
  def.allowSleep = def.type == b2_kinematicBody;
  def.awake = !still;
  rb.body_ = world_->CreateBody(&def);
  if (pin) pinned_.push_back(rb.body_);
  // The pose was just taken from the object, so sync() need not push it again.
  o.clearTransformChanged();
}

void PhysicsWorld::makeFixture(Collider2D& c) {
  GameObject& o = c.gameObject();
  Rigidbody2D* rb = bodyOf(o);
  // fixture_ stays null here, so sync() comes back on each step and leaves again at this test.
  if (rb && rb->sweptCircle && rb->ball_ != BallSolver::kNoBall)
    return;  // the ball is the collider
  b2Body* body = rb ? rb->body_ : c.ownBody_;
  if (!body && !rb) {
    b2BodyDef def;
    const Vec3 p = o.position();
    // Dynamic for the same reason as a pinned body in makeBody: a static sensor would miss static
    // and kinematic shapes.
    def.type = c.isTrigger ? b2_dynamicBody : b2_staticBody;
    def.gravityScale = 0.0f;
    def.position = {p.x, p.y};
    def.angle = o.rotation() * kDegToRad;
    def.allowSleep = false;
    c.ownBody_ = world_->CreateBody(&def);
    if (c.isTrigger) pinned_.push_back(c.ownBody_);
    body = c.ownBody_;
  }
  if (!body) return;
  // The collider's settings are read here once; a later change to its material or trigger flag
  // takes effect when the fixture is remade.
  b2FixtureDef def;
  def.friction = c.material.friction;
  def.restitution = c.material.bounciness;
  def.restitutionThreshold = 0.0f;  // a grazing hit must bounce, never slide
  def.isSensor = c.isTrigger;
  def.density = 1.0f;
  def.filter.categoryBits = category(o.layer());
  def.filter.maskBits = mask(o.layer());
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  const Vec3 s = o.lossyScale();
  c.fixture_ = c.createFixture(*body, def, {s.x, s.y});
  // The solver holds a single home, so the last such collider to get a fixture wins. Remaking the
  // fixture sets it again.
  if (c.ballHome && c.fixture_) balls_->setHome(c.fixture_);
}

// Bodies go first because makeFixture attaches colliders to the body that makeBody has created.
void PhysicsWorld::sync() {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody2D& rb = *bodies_[i];
    GameObject& o = rb.gameObject();
    if (!rb.body_ && rb.ball_ == BallSolver::kNoBall) makeBody(rb);
    // A ball awaiting destruction stops at once, so it cannot bounce or touch anything in this
    // step.
    const bool active = o.activeInHierarchy() && !o.destroyPending();
    if (rb.ball_ != BallSolver::kNoBall) {
      if (balls_->enabled(rb.ball_) != active) balls_->setEnabled(rb.ball_, active);
      if (o.transformChanged()) {
        const Vec3 p = o.position();
        balls_->setPosition(rb.ball_, {p.x, p.y});
        o.clearTransformChanged();
      }
    } else if (rb.body_) {
      if (rb.body_->IsEnabled() != o.activeInHierarchy())
        rb.body_->SetEnabled(o.activeInHierarchy());
      if (o.transformChanged()) {
        pushPose(*rb.body_, o);
        o.clearTransformChanged();
      }
    }
  }
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D& c = *colliders_[i];
    GameObject& o = c.gameObject();
    if (!c.fixture_ && c.enabled()) makeFixture(c);
    if (c.ownBody_) {
      if (c.ownBody_->IsEnabled() != o.activeInHierarchy())
        c.ownBody_->SetEnabled(o.activeInHierarchy());
      if (o.transformChanged()) {
        pushPose(*c.ownBody_, o);
        o.clearTransformChanged();
      }
    }
  }
}

void PhysicsWorld::step(float dt) {
  sync();
  world_->Step(dt, 8, 3);
  // Pinned sensor bodies go back where their objects stand.
  for (b2Body* b : pinned_) {
    // Only bodies made for a Rigidbody2D carry user data. A trigger's own body has none, so just
    // its velocities are cleared here.
    auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
    if (rb) pushPose(*b, rb->gameObject());
    b->SetLinearVelocity({0.0f, 0.0f});
    b->SetAngularVelocity(0.0f);
  }
  // Runs after the pinned bodies are back, because the solver sweeps balls against the fixtures'
  // poses as they stand now.
  balls_->step(dt);
  for (Rigidbody2D* rb : bodies_) {
    GameObject& o = rb->gameObject();
    if (rb->ball_ != BallSolver::kNoBall) {
      const b2Vec2 p = balls_->position(rb->ball_);
      o.setPositionFromPhysics({p.x, p.y, o.position().z});
    } else if (rb->body_ && rb->body_->GetType() == b2_dynamicBody &&
               rb->bodyType == Rigidbody2D::BodyType::Dynamic) {
      const b2Vec2 p = rb->body_->GetPosition();
      o.setPoseFromPhysics({p.x, p.y, o.position().z}, rb->body_->GetAngle() / kDegToRad);
    }
  }
  for (const BallSolver::Contact& contact : balls_->contacts()) {
    auto* ballCollider = reinterpret_cast<Collider2D*>(balls_->userData(contact.ball));
    auto* other = reinterpret_cast<Collider2D*>(contact.fixture->GetUserData().pointer);
    if (ballCollider && other) record(ballCollider, other);
  }
}

// Called while Box2D is stepping and the world is locked, so the touch is only noted here; a
// component's handler might create or destroy bodies.
void PhysicsWorld::BeginContact(b2Contact* contact) {
  auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
  auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
  if (a && b) record(a, b);
}

void PhysicsWorld::record(Collider2D* a, Collider2D* b) {
  pending_.push_back({a->gameObject().handle(), b->gameObject().handle(), a, b});
}

void PhysicsWorld::dispatchContacts() {
  // Swapped, not moved: both lists keep their capacity from frame to frame.
  dispatching_.clear();
  // Touches recorded while handlers run land in pending_ and wait for the next call, leaving the
  // list being walked untouched.
  dispatching_.swap(pending_);
  const std::vector<PendingContact>& contacts = dispatching_;
  auto deliver = [](GameObject& to, const Collision& c) {
    // Indexed, with the size read again on each pass, because a handler may add components and
    // make the list reallocate.
    for (std::size_t i = 0; i < to.components().size(); ++i) {
      Component& comp = *to.components()[i];
      if (comp.enabled() && comp.awoken()) comp.onCollisionEnter(c);
    }
  };
  for (const PendingContact& p : contacts) {
    GameObject* a = p.a.get();
    GameObject* b = p.b.get();
    // An object that is gone by now cancels the touch for both sides.
    if (!a || !b) continue;
    deliver(*a, Collision{p.b, p.colliderB});
    // Checked again, since the first object's handlers may have ended the life of either one.
    if (p.a.get() && p.b.get()) deliver(*b, Collision{p.a, p.colliderA});
  }
  dispatching_.clear();  // lets go of the handles
}

}  // namespace platform
