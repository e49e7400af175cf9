#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>

#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/physics/FixtureGrid.hpp"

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
// - A ball found overlapping a solid at the start of a step (a shape was
//   moved onto it) is pushed out along the shortest way that ends clear of
//   every solid and crosses no static body (walls and ceiling are never
//   crossed), and, if it was heading inwards, reflected. With no such way it
//   goes to the nearest free point it can reach without crossing a static
//   body (at most Settings::placementReach away); failing that it is sent
//   home: one contact begin with the home fixture (setHome) is recorded and
//   the ball stands still, touching nothing, until it is removed or moved
//   with setPosition. Without a home fixture it waits inside for a later step.
//
// Coming home: a ball that bounces exactly level between two walls would never
// come down. A ball that has flown near level (|vy| < minVerticalFraction of
// the speed) for levelSeconds without a break gets, at its next bounce, the
// vertical part of its velocity raised to minVerticalFraction of the speed,
// keeping its sign where that still leads away from the surface (a level ball
// turns downward). Other bounces are plain reflections. There is no gravity
// on balls.
//
// Contacts: each time a ball starts touching a fixture (it was not touching it
// at the end of the previous step) one contact begin is recorded, at most one
// per ball and fixture per step. They are read after step() and stay until
// the next step().
//
// Solids: circles, polygons, edges and chains. A closed chain (a loop) is
// solid: a ball whose centre is inside it overlaps it and is pushed out.
//
// Units: metres (world units), seconds. Not thread-safe; call from the thread
// that steps the world, never from inside a Box2D callback.
class BallSolver {
 public:
  using BallId = std::uint32_t;
  static constexpr BallId kNoBall = 0xffffffffu;

  struct Settings {
    // Smallest |vy| / speed after a bounce of a ball that has flown near level
    // for levelSeconds. 0.1 is about 5.7 degrees off level.
    float minVerticalFraction = 0.1f;
    // Seconds of near-level flight before a bounce is steepened; 0 steepens
    // every near-level bounce.
    float levelSeconds = 1.0f;
    // Farthest a ball boxed in by solids is moved to a free point, metres.
    float placementReach = 2.0f;
    // Impacts resolved per ball in one step; a ball that still has time left
    // after that waits where it is for the rest of the step.
    int maxImpacts = 8;
  };

  struct Contact {
    BallId ball;
    b2Fixture* fixture;
  };

  // Counts since construction or resetStats(), for benchmarks and tuning.
  struct Stats {
    std::uint64_t ballSteps = 0;    // one per enabled ball per step
    std::uint64_t steepened = 0;    // bounces turned off level
    std::uint64_t steepSteps = 0;   // ball steps ended on such a course (till the next bounce)
    std::uint64_t pushedOut = 0;    // push-outs of a ball found overlapping a solid
    std::uint64_t placedFree = 0;   // of those, moved to the nearest free point
    std::uint64_t sentHome = 0;     // balls with no free point, sent home
    std::uint32_t longestLife = 0;  // steps, of the longest-lived ball removed
  };

  // First solid hit by a swept circle (castCircle).
  struct Hit {
    b2Fixture* fixture = nullptr;
    float fraction = 1.0f;  // of the translation, in [0, 1]
    b2Vec2 centre;          // circle centre at the hit, kContactGap short of the surface
    b2Vec2 normal;          // surface normal at the hit, towards the circle, unit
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

  // Where balls that cannot be placed anywhere free go (see the class
  // comment): usually the collector. Not owned; nullptr for none.
  void setHome(b2Fixture* fixture) { home_ = fixture; }
  b2Fixture* home() const { return home_; }

  // Sweeps a circle of the given radius from `from` by `translation` (metres)
  // against the solids (not sensors) that `filter` accepts, at their current
  // poses, and reports the first it would touch, as a ball would bounce off
  // it. False when the path is clear. Starts inside a solid are not hits.
  // Does not change any ball; call between steps (e.g. for an aim guide).
  bool castCircle(b2Vec2 from, b2Vec2 translation, float radius, b2Filter filter, Hit& hit);

  const Stats& stats() const { return stats_; }
  void resetStats() { stats_ = Stats{}; }

  // Call before destroying a fixture that balls may touch, so that no ball
  // keeps a pointer to it (nor the solver, as its home or a closed outline).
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
    bool stranded = false;      // sent home; waits for its owner
    float levelSeconds = 0.0f;  // of near-level flight without a break
    std::uint32_t steps = 0;    // stepped since it was added
    bool steepCourse = false;   // its last bounce was steepened
    int touchingCount = 0;
    const b2Fixture* touching[kMaxTouching] = {};
  };

  using Candidate = FixtureGrid::Entry;

  // Closest approach of a ball centre to a fixture's surface.
  struct Gap {
    float gap;      // surface distance minus ball radius; < 0 overlaps
    b2Vec2 normal;  // from the surface towards the ball centre, unit
  };

  // Inline: every frame reads and writes each ball's velocity through these.
  Ball& at(BallId id) {
    assert(contains(id) && "BallSolver: unknown or removed ball id");
    return balls_[id];
  }
  const Ball& at(BallId id) const {
    assert(contains(id) && "BallSolver: unknown or removed ball id");
    return balls_[id];
  }

  void stepBall(BallId id, Ball& ball, float dt);
  void gatherCandidates(const b2Filter& filter, const b2AABB& box);
  // Moves a ball found overlapping a solid out of it; true if it moved.
  bool pushOut(BallId id, Ball& ball);
  // True when a ball of this radius at p is clear of every solid candidate.
  bool clearAt(b2Vec2 p, float radius) const;
  // True when the segment a-b crosses a static solid candidate.
  bool crossesStatic(b2Vec2 a, b2Vec2 b) const;
  // Nearest point within reach, clear of every solid, reached from the ball
  // without crossing a static body.
  bool findFreePoint(const Ball& ball, b2Vec2& found);
  void sendHome(BallId id, Ball& ball);
  // Closed chains of the world, found again whenever fixtures come or go: a
  // ball deep inside a big one is near none of its links' boxes.
  void findLoops();
  // Earliest time of impact of the ball moving by d in [0, 1] against one
  // fixture; false when it misses or moves away.
  bool timeOfImpact(const Ball& ball, b2Vec2 d, const Candidate& c, float maxFraction,
                    float& fraction, b2Vec2& normal) const;
  Gap gap(b2Vec2 centre, float radius, const b2Fixture* fixture, int child) const;
  Gap gap(b2Vec2 centre, float radius, const Candidate& c) const {
    return gap(centre, radius, c.fixture, c.child);
  }
  void bounce(Ball& ball, b2Vec2 normal);
  void trackLevel(Ball& ball, float dt);
  void touch(BallId id, Ball& ball, b2Fixture* fixture);
  void keepTouching(Ball& ball);
  bool wasTouching(const Ball& ball, const b2Fixture* f) const;

  b2World& world_;
  Settings settings_;
  std::vector<Ball> balls_;
  std::vector<BallId> free_;
  int count_ = 0;
  std::vector<Contact> contacts_;
  b2Fixture* home_ = nullptr;
  Stats stats_;
  std::vector<b2Fixture*> loops_;
  std::vector<b2AABB> loopBoxes_;  // each loop's box this step
  int proxyCount_ = -1;            // of the world when loops_ was made

  // The broad phase, built from the fixtures' boxes at each step (and each
  // cast) after Box2D has put the shapes where they are.
  FixtureGrid grid_;
  bool gridFresh_ = false;  // built since fixtures last moved, came or went

  // Scratch, reused by every ball to avoid allocating in a step.
  std::vector<Candidate> candidates_;
  std::vector<b2Fixture*> touchedThisStep_;
  std::vector<b2Fixture*> previousTouching_;
};

}  // namespace platform
