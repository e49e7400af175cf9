// Step time of the ball physics in a full field, for our layer (Box2D for
// the shapes, BallSolver for the balls) and, beside it, for a bare b2World
// that moves the same balls as dynamic bullet bodies.
//
//   build/PhysicsBench --benchmark_counters_tabular=true
//
// Each benchmark runs a fixed number of 0.02 s steps and reports the mean,
// median and 99th percentile of one step (ms), and, counted over the run
// outside the timing, ball-steps with a ball outside the field ("escaped")
// or more than 0.01 deep in a shape ("inside"), and the share of ball-steps
// whose bounce the solver steepened off level ("steepened_pct"), and the
// shapes' broad-phase boxes Box2D renewed in a step (re-inserted into its
// tree, the cost behind a slow step of an empty field): "renewed_p99" and
// "renewed_max", counts that no other load on the machine changes.
//
// The shapes are moved by their transforms, as the game moves them: each
// step pushes every shape's new pose into its still, sleeping kinematic body
// through ShapeMover (timed, as the game's world does it in its step);
// OurLayerSetTransform is OurLayer with plain b2Body::SetTransform instead. OurLayer swings the
// field up and down; OntoBalls lets it descend and puts each row that leaves
// the bottom back at the top, with a big shape reaching past the ceiling in
// some rows, right onto the balls there.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/BallSolver.hpp"
#include "platform/physics/ShapeMover.hpp"
#include "scenes/FieldLayout.hpp"
#include "support/SolidClearance.hpp"

namespace {

constexpr float kDt = 0.02f;
// The game's field and balls.
constexpr float kBallRadius = scenes::FieldLayout::kBallRadius;
constexpr float kWallX = scenes::FieldLayout::kWallX;
constexpr float kCeilingY = scenes::FieldLayout::kCeilingY;
constexpr float kCollectorY = scenes::FieldLayout::kCollectorY;
constexpr int kSteps = 2000;  // 40 s of game time per benchmark
// Deeper than two Box2D linear slops counts as inside.
constexpr float kInsideTolerance = 0.01f;

// Walls, ceiling, collector and 12 x 16 kinematic shapes (boxes, diamonds,
// triangles, circles, about 0.42 across) descending at 0.2 u/s. The field
// climbs back after each 0.45 (one line) so that it stays in place however
// long a benchmark runs.
class Field {
 public:
  enum class Motion { Swing, OntoBalls };

  b2World world{b2Vec2(0.0f, 0.0f)};

  // How a shape's new pose reaches Box2D: the game's ShapeMover, or plain
  // b2Body::SetTransform (the row that shows whether the mover pays).
  enum class Mover { ShapeMover, SetTransform };

  explicit Field(Motion motion = Motion::Swing, Mover mover = Mover::ShapeMover)
      : motion_(motion), mover_(mover) {
    wall({-kWallX - 0.5f, 0.0f}, {0.5f, 6.0f});
    wall({kWallX + 0.5f, 0.0f}, {0.5f, 6.0f});
    wall({0.0f, kCeilingY + 0.25f}, {3.5f, 0.25f});  // as thin as the game's
    wall({0.0f, kCollectorY - 0.5f}, {3.5f, 0.5f});
    for (int row = 0; row < 16; ++row) {
      // Every fourth row of the descending field has a big square (three
      // columns) that reaches past the ceiling when the row comes back.
      const bool big = motion_ == Motion::OntoBalls && row % 4 == 0;
      for (int col = 0; col < 12; ++col) {
        if (big && col >= 4 && col <= 6) {
          if (col == 5) bigShape(row, col);
          continue;
        }
        shape(row, col);
      }
    }
  }

  // Moves every shape by its transform for one step; timed with the step.
  void moveShapes() {
    float dy;
    if (motion_ == Motion::Swing) {
      // 112 steps of 0.004 is one line; the field swings back after each so
      // that it stays in place however long a benchmark runs.
      if (steps_++ % 112 == 0) descending_ = !descending_;
      dy = descending_ ? -0.004f : 0.004f;
    } else {
      dy = -0.004f;
    }
    for (b2Body* b : shapes_) {
      b2Vec2 p = b->GetPosition() + b2Vec2(0.0f, dy);
      // A row that passes below the field's rows comes back at the top,
      // like a newly spawned line.
      if (motion_ == Motion::OntoBalls && p.y < 4.25f - 0.45f * 16.0f + 0.2f) p.y += 7.2f;
      if (mover_ == Mover::ShapeMover)
        platform::ShapeMover::moveTo(*b, p, b->GetAngle());
      else
        b->SetTransform(p, b->GetAngle());
    }
  }

  // The shapes' tree boxes as they stand, one per shape, to count renewals.
  void treeBoxes(std::vector<b2AABB>& out) const {
    out.clear();
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    for (const b2Body* b : shapes_) {
      const b2Fixture* f = b->GetFixtureList();
      // The proxy record starts with the fixture's box (see ShapeMover).
      const int id = reinterpret_cast<const b2FixtureProxy*>(&f->GetAABB(0))->proxyId;
      out.push_back(bp.GetFatAABB(id));
    }
  }

  // Surface gap of a ball at p to the nearest shape or wall (negative inside).
  float clearance(b2Vec2 p) const {
    return testing_support::SolidClearance::of(world, p, kBallRadius, 1.0f);
  }

  static bool escaped(b2Vec2 p) {
    const float tol = kInsideTolerance;
    return std::fabs(p.x) > kWallX - kBallRadius + tol || p.y > kCeilingY - kBallRadius + tol ||
           p.y < kCollectorY + kBallRadius - tol;
  }

 private:
  void wall(b2Vec2 centre, b2Vec2 half) {
    b2BodyDef bd;
    bd.position = centre;
    b2PolygonShape s;
    s.SetAsBox(half.x, half.y);
    fixture(world.CreateBody(&bd), s);
  }

  b2Body* shapeBody(b2Vec2 at) {
    // As the game makes them: still kinematic bodies that may sleep.
    b2BodyDef bd;
    bd.type = b2_kinematicBody;
    bd.position = at;
    bd.allowSleep = true;
    bd.awake = false;
    b2Body* body = world.CreateBody(&bd);
    shapes_.push_back(body);
    return body;
  }

  static b2Vec2 cell(int row, int col) {
    return {-2.53f + 0.46f * static_cast<float>(col), 4.25f - 0.45f * static_cast<float>(row)};
  }

  void bigShape(int row, int col) {
    b2PolygonShape s;
    s.SetAsBox(0.67f, 0.67f);
    // Centred a line higher than the small ones: at the top it stands at
    // y = 4.7, its upper half past the ceiling, as the game's big shapes do.
    fixture(shapeBody(cell(row, col) + b2Vec2(0.0f, 0.45f)), s);
  }

  void shape(int row, int col) {
    b2Body* body = shapeBody(cell(row, col));
    switch ((row * 12 + col) % 4) {
      case 0: {
        b2PolygonShape s;
        s.SetAsBox(0.21f, 0.21f);
        fixture(body, s);
        break;
      }
      case 1: {
        b2PolygonShape s;
        s.SetAsBox(0.15f, 0.15f, b2Vec2(0.0f, 0.0f), 0.25f * b2_pi);
        fixture(body, s);
        break;
      }
      case 2: {
        b2PolygonShape s;
        const b2Vec2 v[3] = {{-0.21f, -0.18f}, {0.21f, -0.18f}, {0.0f, 0.2f}};
        s.Set(v, 3);
        fixture(body, s);
        break;
      }
      default: {
        b2CircleShape s;
        s.m_radius = 0.21f;
        fixture(body, s);
      }
    }
  }

  static void fixture(b2Body* body, const b2Shape& s) {
    b2FixtureDef fd;
    fd.shape = &s;
    fd.friction = 0.0f;
    fd.restitution = 1.0f;
    fd.restitutionThreshold = 0.0f;
    body->CreateFixture(&fd);
  }

  Motion motion_;
  Mover mover_;
  std::vector<b2Body*> shapes_;
  int steps_ = 0;
  bool descending_ = false;
};

// Balls start spread over the open space under the field, in random
// directions, all at the same speed.
template <typename AddBall>
void spawnBalls(int count, float speed, AddBall add) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(-4.4f, -3.0f), a(0.0f, 2.0f * b2_pi);
  for (int i = 0; i < count; ++i) {
    const float angle = a(rng);
    add(b2Vec2(x(rng), y(rng)), b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
  }
}

// Times each step, and reports the distribution and the fault counts.
class StepTimer {
 public:
  explicit StepTimer(benchmark::State& state) : state_(state) { times_.reserve(kSteps); }

  template <typename Step>
  void time(Step step) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state_.SetIterationTime(s);
    times_.push_back(s * 1e3);
  }

  void check(const Field& field, b2Vec2 p) {
    escaped_ += Field::escaped(p);
    inside_ += field.clearance(p) < -kInsideTolerance;
  }

  void setSteepenedShare(double share) { steepenedShare_ = share; }

  // Boxes renewed since the last call (untimed).
  void countRenewed(const Field& field) {
    field.treeBoxes(after_);
    if (before_.size() == after_.size()) {
      int n = 0;
      for (std::size_t i = 0; i < after_.size(); ++i)
        n += !(before_[i].lowerBound == after_[i].lowerBound &&
               before_[i].upperBound == after_[i].upperBound);
      renewed_.push_back(n);
    }
    before_.swap(after_);
  }

  ~StepTimer() {
    std::vector<double> t = times_;
    std::sort(t.begin(), t.end());
    double sum = 0.0;
    for (double v : t) sum += v;
    state_.counters["mean_ms"] = sum / static_cast<double>(t.size());
    state_.counters["median_ms"] = t[t.size() / 2];
    state_.counters["p99_ms"] = t[std::min(t.size() - 1, t.size() * 99 / 100)];
    state_.counters["escaped"] = static_cast<double>(escaped_);
    state_.counters["inside"] = static_cast<double>(inside_);
    state_.counters["steepened_pct"] = 100.0 * steepenedShare_;
    if (!renewed_.empty()) {
      std::sort(renewed_.begin(), renewed_.end());
      state_.counters["renewed_p99"] =
          renewed_[std::min(renewed_.size() - 1, renewed_.size() * 99 / 100)];
      state_.counters["renewed_max"] = renewed_.back();
    }
  }

 private:
  benchmark::State& state_;
  std::vector<double> times_;
  long escaped_ = 0;
  long inside_ = 0;
  double steepenedShare_ = 0.0;
  std::vector<b2AABB> before_, after_;
  std::vector<int> renewed_;
};

// Args: ball count, speed in tenths of a unit per second.
void runOurLayer(benchmark::State& state, Field::Motion motion,
                 Field::Mover mover = Field::Mover::ShapeMover) {
  const int count = static_cast<int>(state.range(0));
  const float speed = static_cast<float>(state.range(1)) / 10.0f;
  Field field(motion, mover);
  platform::BallSolver solver(field.world);
  spawnBalls(count, speed, [&](b2Vec2 p, b2Vec2 v) { solver.add(p, v, kBallRadius); });
  StepTimer timer(state);
  timer.countRenewed(field);
  for (auto _ : state) {
    timer.time([&] {
      field.moveShapes();
      field.world.Step(kDt, 8, 3);
      solver.step(kDt);
    });
    timer.countRenewed(field);
    for (platform::BallSolver::BallId id = 0; id < static_cast<platform::BallSolver::BallId>(count);
         ++id)
      timer.check(field, solver.position(id));
  }
  const auto& stats = solver.stats();
  if (stats.ballSteps > 0)
    timer.setSteepenedShare(static_cast<double>(stats.steepened) /
                            static_cast<double>(stats.ballSteps));
}

void OurLayer(benchmark::State& state) { runOurLayer(state, Field::Motion::Swing); }
void OntoBalls(benchmark::State& state) { runOurLayer(state, Field::Motion::OntoBalls); }
void OurLayerSetTransform(benchmark::State& state) {
  runOurLayer(state, Field::Motion::Swing, Field::Mover::SetTransform);
}

void BareBox2D(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const float speed = static_cast<float>(state.range(1)) / 10.0f;
  Field field;
  std::vector<b2Body*> balls;
  spawnBalls(count, speed, [&](b2Vec2 p, b2Vec2 v) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.bullet = true;
    bd.fixedRotation = true;
    bd.position = p;
    bd.linearVelocity = v;
    b2Body* b = field.world.CreateBody(&bd);
    b2CircleShape s;
    s.m_radius = kBallRadius;
    b2FixtureDef fd;
    fd.shape = &s;
    fd.density = 1.0f;
    fd.friction = 0.0f;
    fd.restitution = 1.0f;
    fd.restitutionThreshold = 0.0f;
    fd.filter.groupIndex = -1;  // balls ignore each other
    b->CreateFixture(&fd);
    balls.push_back(b);
  });
  StepTimer timer(state);
  for (auto _ : state) {
    timer.time([&] {
      field.moveShapes();
      field.world.Step(kDt, 8, 3);
    });
    for (b2Body* b : balls) {
      // The game forces the speed every frame; do the same, untimed.
      b2Vec2 v = b->GetLinearVelocity();
      const float len = v.Length();
      if (len > 0.0f) b->SetLinearVelocity((speed / len) * v);
      timer.check(field, b->GetPosition());
    }
  }
}

void fieldArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"balls", "speed_x10"});
  b->Args({0, 150});
  for (int balls : {50, 200, 500, 2000})
    for (int speed : {75, 150, 300}) b->Args({balls, speed});
  b->Iterations(kSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(OurLayer)->Apply(fieldArgs);
BENCHMARK(OntoBalls)->Apply(fieldArgs);
BENCHMARK(OurLayerSetTransform)->Apply(fieldArgs);
BENCHMARK(BareBox2D)->Apply(fieldArgs);

}  // namespace

BENCHMARK_MAIN();
