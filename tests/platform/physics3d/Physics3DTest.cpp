/*
 * Drives the 3D physics through small engine scenes and checks explosion falloff, force
 * integration, sphere queries and trigger callbacks. The explosion cases call a static function
 * and need no engine. The motion and trigger tests advance time with engine frames of 0.02 s, one
 * fixed step each, so expected velocities can be worked out by hand. The sphere query runs on
 * freshly created objects, without a frame first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/physics3d/BoxCollider3D.hpp"
#include "platform/physics3d/Physics3D.hpp"
#include "platform/physics3d/Rigidbody3D.hpp"
#include "platform/physics3d/TriggerListener3D.hpp"

using platform::BoxCollider3D;
using platform::Engine;
using platform::GameObject;
using platform::Rigidbody3D;
using platform::Vec3;

namespace {

// Counts the trigger contacts its object hears of.
class Ear : public platform::ComponentBase<Ear>, public platform::TriggerListener3D {
 public:
  void onTriggerEnter(BoxCollider3D&) override { ++heard; }
  int heard = 0;
};

// Size is the full extent, so a box of size 1 reaches 0.5 from its centre. No Rigidbody3D is
// added; a test that needs one adds it itself.
GameObject& box(Engine& e, const char* name, Vec3 at, Vec3 size, bool trigger = false) {
  GameObject& o = e.createObject(name);
  o.setPosition(at);
  auto& c = o.addComponent<BoxCollider3D>();
  c.size = size;
  c.isTrigger = trigger;
  return o;
}

}  // namespace

TEST(Physics3D, ExplosionForceFallsOffLinearlyAndLiftsFromBelowTheCentre) {
  // Normalises the direction (1, 0.4) of the last case: upward lowers the apparent centre by 0.4,
  // while falloff still uses the true distance 1, giving 50 * (1 - 1/4) = 37.5 before the split
  // into x and y.
  const float k = 1.0f / std::sqrt(1.0f + 0.4f * 0.4f);
  struct Case {
    Vec3 body;
    float radius, upward;
    Vec3 want;  // for a force of 50 at the origin
  };
  const Case cases[] = {
      {{2, 0, 0}, 4, 0, {25, 0, 0}},                           // half way: half the force
      {{0, 0, -1}, 4, 0, {0, 0, -37.5f}},                      // a quarter of the way
      {{4, 0, 0}, 4, 0, {0, 0, 0}},                            // at the radius: nothing
      {{9, 0, 0}, 4, 0, {0, 0, 0}},                            // beyond it
      {{9, 0, 0}, 0, 0, {50, 0, 0}},                           // no radius: no falloff
      {{0, 0, 0}, 4, 0, {0, 0, 0}},                            // at the centre: no direction
      {{0, 0, 0}, 4, 0.4f, {0, 50, 0}},                        // ... unless lifted: straight up
      {{1, 0, 0}, 4, 0.4f, {37.5f * k, 37.5f * 0.4f * k, 0}},  // falloff from the true centre
  };
  for (const Case& c : cases) {
    const Vec3 f = Rigidbody3D::explosionForceAt(c.body, 50.0f, {}, c.radius, c.upward);
    EXPECT_NEAR(f.x, c.want.x, 1e-4f) << c.body.x << "," << c.body.z << " r " << c.radius;
    EXPECT_NEAR(f.y, c.want.y, 1e-4f) << c.body.x << "," << c.body.z << " r " << c.radius;
    EXPECT_NEAR(f.z, c.want.z, 1e-4f) << c.body.x << "," << c.body.z << " r " << c.radius;
  }
}

TEST(Physics3D, ForceActsForOneStepOverTheMassThenGravityAlone) {
  Engine e;
  GameObject& o = e.createObject("body");
  auto& body = o.addComponent<Rigidbody3D>();
  body.mass = 0.2f;
  e.frame(0.0f);  // start step
  body.addForce({10, 0, 0});
  e.frame(0.02f);  // one fixed step
  // 10 / 0.2 * 0.02 adds a velocity of 1.
  EXPECT_NEAR(body.velocity.x, 10.0f / 0.2f * 0.02f, 1e-5f);
  EXPECT_NEAR(body.velocity.y, -9.81f * 0.02f, 1e-5f);
  // Position advances with the velocity already updated in this step, so x is 0.02 after one step;
  // using the old velocity would leave it at 0.
  EXPECT_NEAR(o.position().x, body.velocity.x * 0.02f, 1e-6f);
  e.frame(0.02f);
  EXPECT_NEAR(body.velocity.x, 1.0f, 1e-5f) << "the force is spent";
  EXPECT_NEAR(body.velocity.y, -9.81f * 0.04f, 1e-5f);
  e.time().setTimeScale(0.0f);
  // The body still has velocity here, so a step taken by mistake would change its position.
  const Vec3 still = o.position();
  e.frame(0.02f);
  EXPECT_EQ(o.position(), still) << "no step at time scale 0";
}

TEST(Physics3D, SphereQueryFindsLiveBoxesWithinReach) {
  Engine e;
  box(e, "near", {1, 0, 0}, {1, 1, 1});
  box(e, "edge", {0, 3.5f, 0}, {1, 1, 1});  // nearest face at 3
  box(e, "far", {0, 0, 5}, {1, 1, 1});
  // Sits at the query's centre, so only being inactive keeps it out of the result.
  box(e, "off", {0, 0, 0}, {1, 1, 1}).setActive(false);
  std::vector<std::string> names;
  for (BoxCollider3D* c : platform::Physics3D::overlapSphere(e, {}, 3.0f))
    names.push_back(c->gameObject().name());
  // The face at exactly 3 counts as within reach, and the names are expected in creation order.
  EXPECT_EQ(names, (std::vector<std::string>{"near", "edge"}));
}

TEST(Physics3D, TriggerHearsEachNewOverlapOnceOnBothSidesAndOnlyWithABody) {
  for (const bool withBody : {true, false}) {
    Engine e;
    GameObject& trigger = box(e, "trigger", {0, 2, 0}, {1, 1, 1}, true);
    if (withBody) trigger.addComponent<Rigidbody3D>();
    auto& mine = trigger.addComponent<Ear>();
    GameObject& ground = box(e, "ground", {0, -0.5f, 0}, {10, 1, 10});
    auto& theirs = ground.addComponent<Ear>();
    // The trigger's bottom is now at -0.3, below the ground's top at 0, so the boxes overlap from
    // the start and only the lack of a body explains the silence.
    if (!withBody) trigger.setPosition({0, 0.2f, 0});  // placed into the ground
    // Falling the 1.5 to the ground takes about 28 steps; the remaining ones would expose a
    // callback repeated while the boxes still overlap.
    for (int i = 0; i < 60; ++i) e.frame(0.02f);
    EXPECT_EQ(mine.heard, withBody ? 1 : 0);
    EXPECT_EQ(theirs.heard, withBody ? 1 : 0);
  }
}
