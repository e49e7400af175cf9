#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>

#include <cstdint>
#include <vector>

class b2World;

namespace platform {

// Moves many small circles ("balls") through a b2World without making them
// Box2D bodies. Box2D keeps the shapes, walls and sensors and their own
// contacts; the solver sweeps each ball along its path against the world's
// broad-phase and the fixtures' exact shapes, reflects it at every time of
// impact (restitution 1, no friction: the speed is kept exactly) and carries
// on for the rest of the step.
//
// What a ball is and is not:
// - A ball never touches another ball (use it for circles on a layer that
//   ignores itself).
// - A ball bounces off every fixture that its filter accepts, of any body
//   type, as if that body had infinite mass: it pushes nothing.
// - A sensor fixture is reported when the ball first touches it; the ball
//   passes through.
// - A ball found overlapping a fixture at the start of a step (a shape was
//   moved onto it) is pushed out along the shortest way and, if it was heading
//   inwards, reflected.
//
// Coming home: a ball that bounces exactly level between two walls would never
// come down. After every bounce the solver keeps the vertical part of the
// velocity at least minVerticalFraction of the speed, keeping its sign where
// that still leads away from the surface (a level ball turns downward). There
// is no gravity on balls.
//
// Contacts: each time a ball starts touching a fixture (it was not touching it
// at the end of the previous step) one contact begin is recorded, at most one
// per ball and fixture per step. They are read after step() and stay until
// the next step().
//
// Units: metres (world units), seconds. Not thread-safe; call from the thread
// that steps the world, never from inside a Box2D callback.
class BallSolver {
 public:
  using BallId = std::uint32_t;
  static constexpr BallId kNoBall = 0xffffffffu;

  struct Settings {
    // Smallest |vy| / speed after a bounce. 0.1 is about 5.7 degrees off level.
    float minVerticalFraction = 0.1f;
    // Impacts resolved per ball in one step; a ball that still has time left
    // after that waits where it is for the rest of the step.
    int maxImpacts = 8;
  };

  struct Contact {
    BallId ball;
    b2Fixture* fixture;
  };

  // The world must outlive the solver.
  explicit BallSolver(b2World& world);
  BallSolver(b2World& world, Settings settings);
  BallSolver(const BallSolver&) = delete;
  BallSolver& operator=(const BallSolver&) = delete;

  // Adds a ball; ids of removed balls are reused. radius > 0.
  BallId add(b2Vec2 position, b2Vec2 velocity, float radius, b2Filter filter = {},
             std::uintptr_t userData = 0);
  void remove(BallId id);
  bool contains(BallId id) const;
  // Number of live balls.
  int count() const { return count_; }

  b2Vec2 position(BallId id) const { return at(id).position; }
  void setPosition(BallId id, b2Vec2 p);
  b2Vec2 velocity(BallId id) const { return at(id).velocity; }
  void setVelocity(BallId id, b2Vec2 v) { at(id).velocity = v; }
  float radius(BallId id) const { return at(id).radius; }
  void setRadius(BallId id, float r);
  b2Filter filter(BallId id) const { return at(id).filter; }
  void setFilter(BallId id, b2Filter f) { at(id).filter = f; }
  std::uintptr_t userData(BallId id) const { return at(id).userData; }
  // A disabled ball neither moves nor touches anything.
  bool enabled(BallId id) const { return at(id).enabled; }
  void setEnabled(BallId id, bool on);

  // Call after b2World::Step with the same dt (seconds): the shapes are then
  // where they will be at the end of the step, and the balls are moved
  // against those poses.
  void step(float dt);

  // Contact begins of the last step.
  const std::vector<Contact>& contacts() const { return contacts_; }

  // Call before destroying a fixture that balls may touch, so that no ball
  // keeps a pointer to it.
  void forgetFixture(const b2Fixture* fixture);

  const Settings& settings() const { return settings_; }
  void setSettings(const Settings& s) { settings_ = s; }

  // Gap kept between a ball and a surface after an impact, metres.
  static constexpr float kContactGap = 0.001f;

 private:
  // Fixtures a ball was touching at the end of the last step; small because a
  // bouncing ball leaves a surface at once.
  static constexpr int kMaxTouching = 4;

  struct Ball {
    b2Vec2 position{0.0f, 0.0f};
    b2Vec2 velocity{0.0f, 0.0f};
    float radius = 0.0f;
    b2Filter filter;
    std::uintptr_t userData = 0;
    bool alive = false;
    bool enabled = true;
    int touchingCount = 0;
    const b2Fixture* touching[kMaxTouching] = {};
  };

  struct Candidate {
    b2Fixture* fixture;
    int child;
  };

  // Closest approach of a ball centre to a fixture's surface.
  struct Gap {
    float gap;      // surface distance minus ball radius; < 0 overlaps
    b2Vec2 normal;  // from the surface towards the ball centre, unit
  };

  Ball& at(BallId id);
  const Ball& at(BallId id) const;

  void stepBall(BallId id, Ball& ball, float dt);
  void gatherCandidates(const Ball& ball, const b2AABB& box);
  // Moves a ball found overlapping a solid out of it; true if it moved.
  bool pushOut(BallId id, Ball& ball);
  // Earliest time of impact of the ball moving by d in [0, 1] against one
  // fixture; false when it misses or moves away.
  bool timeOfImpact(const Ball& ball, b2Vec2 d, const Candidate& c, float maxFraction,
                    float& fraction, b2Vec2& normal) const;
  Gap gap(b2Vec2 centre, float radius, const b2Fixture* fixture, int child) const;
  Gap gap(b2Vec2 centre, float radius, const Candidate& c) const {
    return gap(centre, radius, c.fixture, c.child);
  }
  void bounce(Ball& ball, b2Vec2 normal) const;
  void touch(BallId id, Ball& ball, b2Fixture* fixture);
  void keepTouching(Ball& ball);
  bool wasTouching(const Ball& ball, const b2Fixture* f) const;

  b2World& world_;
  Settings settings_;
  std::vector<Ball> balls_;
  std::vector<BallId> free_;
  int count_ = 0;
  std::vector<Contact> contacts_;

  // Scratch, reused by every ball to avoid allocating in a step.
  std::vector<Candidate> candidates_;
  std::vector<b2Fixture*> touchedThisStep_;
  std::vector<b2Fixture*> previousTouching_;
};

}  // namespace platform
