#pragma once

#include <box2d/b2_world_callbacks.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/core/Vec2.hpp"

class b2World;
class b2Body;
class b2Fixture;

namespace platform {

class BallSolver;
class Collider2D;
class GameObject;
class Rigidbody2D;

// The 2D world: Box2D for shapes, walls and sensors, our ball solver for the
// swept circles (see Rigidbody2D). Owned by the Engine.
//
// Each step (Engine, once per 0.02 s of game time):
//   1. bodies and fixtures of new or re-enabled components are made; objects
//      whose transform was written are pushed into their bodies;
//   2. Box2D steps, then the ball solver moves the balls against the new poses;
//   3. dynamic poses are written back to their objects;
//   4. contact begins are collected (the Box2D listener only records them).
// dispatchContacts() then hands each begin to the components of both objects.
// Nothing changes the world inside a Box2D callback.
//
// Layers 0..15 map to category bits; ignoreLayerCollision clears the pair in
// both masks. Box2D makes no contacts between two non-dynamic bodies, so a
// static body carrying a trigger is made a dynamic body without gravity whose
// pose is pinned every step: kinematic shapes moved through it still touch it.
class PhysicsWorld : private b2ContactListener {
 public:
  static constexpr int kLayers = 16;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void ignoreLayerCollision(int a, int b, bool ignore = true);
  bool layersCollide(int a, int b) const;
  void setGravity(Vec2 g);

  void step(float dt);
  void dispatchContacts();

  b2World& world() { return *world_; }
  BallSolver& balls() { return *balls_; }

  // The first solid contact of a ball on the given layer (its radius in world
  // units) swept from `from` by `translation`: the ball solver's own cast, with
  // the filter such a ball gets, so a guide drawn from it is where the ball
  // goes. Sensors are passed through. Not inside a Box2D callback.
  struct BallHit {
    float fraction = 1.0f;  // of the translation, in [0, 1]
    Vec2 centre;            // the ball's centre at the contact, just short of the surface
    Vec2 normal;            // unit surface normal, towards the ball
  };
  std::optional<BallHit> castBall(int layer, Vec2 from, Vec2 translation, float radius);

  // Registration, from the components' creation steps and destructors.
  void add(Rigidbody2D& body);
  void remove(Rigidbody2D& body);
  void add(Collider2D& collider);
  void remove(Collider2D& collider);
  void disable(Collider2D& collider);

 private:
  struct PendingContact {
    Handle<GameObject> a, b;
    Collider2D* colliderA;
    Collider2D* colliderB;
  };

  void BeginContact(b2Contact* contact) override;
  void sync();
  void makeBody(Rigidbody2D& rb);
  void makeFixture(Collider2D& c);
  void destroyFixture(Collider2D& c);
  // Takes a fixture about to go out of the ball solver's memory.
  void forget(b2Fixture* f);
  void refilter();
  std::uint16_t category(int layer) const;
  std::uint16_t mask(int layer) const;
  void record(Collider2D* a, Collider2D* b);

  static constexpr std::size_t kReservedContacts = 1024;

  std::unique_ptr<b2World> world_;
  std::unique_ptr<BallSolver> balls_;
  std::array<std::uint16_t, kLayers> masks_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<PendingContact> pending_;
  std::vector<PendingContact> dispatching_;  // the list being handed out
  std::vector<b2Body*> pinned_;
};

}  // namespace platform
