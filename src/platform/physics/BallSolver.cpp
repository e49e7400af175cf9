#include "platform/physics/BallSolver.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/SimMath.hpp"

namespace platform {

namespace {

// Newton stops this close above the contact gap.
constexpr float kTolerance = 0.25f * BallSolver::kContactGap;
// A ball within this gap of a solid at the end of a step still touches it.
constexpr float kTouchingGap = 2.0f * BallSolver::kContactGap;
// Newton steps per fixture; it converges in one or two on flat faces.
constexpr int kMaxNewtonSteps = 16;

bool shouldCollide(const b2Filter& a, const b2Filter& b) {
  if (a.groupIndex == b.groupIndex && a.groupIndex != 0) return a.groupIndex > 0;
  return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

b2AABB around(b2Vec2 p, float r) {
  b2AABB box;
  box.lowerBound = p - b2Vec2(r, r);
  box.upperBound = p + b2Vec2(r, r);
  return box;
}

// Normal of the face of a convex polygon (local frame) that the point is
// least deep behind, and how far in front of that face it is (<= 0 inside).
float deepestFace(const b2PolygonShape& poly, b2Vec2 local, b2Vec2& normal) {
  float best = -b2_maxFloat;
  for (int i = 0; i < poly.m_count; ++i) {
    const float s = b2Dot(poly.m_normals[i], local - poly.m_vertices[i]);
    if (s > best) {
      best = s;
      normal = poly.m_normals[i];
    }
  }
  return best;
}

// A chain whose last vertex is its first encloses an area.
bool isLoop(const b2ChainShape& chain) {
  return chain.m_count >= 4 && chain.m_vertices[0] == chain.m_vertices[chain.m_count - 1];
}

// Crossing-number test of a point (chain frame) against a closed chain.
bool insideLoop(const b2ChainShape& chain, b2Vec2 p) {
  bool inside = false;
  for (int i = 0; i + 1 < chain.m_count; ++i) {
    const b2Vec2 a = chain.m_vertices[i], b = chain.m_vertices[i + 1];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
      inside = !inside;
  }
  return inside;
}

// Closest point of a closed chain's outline to p, all in the chain's frame.
b2Vec2 closestOnLoop(const b2ChainShape& chain, b2Vec2 p) {
  float best = b2_maxFloat;
  b2Vec2 closest = p;
  for (int i = 0; i + 1 < chain.m_count; ++i) {
    const b2Vec2 a = chain.m_vertices[i], ab = chain.m_vertices[i + 1] - a;
    const float len2 = b2Dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(b2Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const b2Vec2 q = a + t * ab;
    const float d = b2DistanceSquared(p, q);
    if (d < best) {
      best = d;
      closest = q;
    }
  }
  return closest;
}

b2Vec2 edgeNormal(b2Vec2 a, b2Vec2 b, b2Vec2 towards) {
  b2Vec2 n(b.y - a.y, a.x - b.x);
  n.Normalize();
  return b2Dot(n, towards) >= 0.0f ? n : -n;
}

}  // namespace

BallSolver::BallSolver(b2World& world) : BallSolver(world, Settings{}) {}

BallSolver::BallSolver(b2World& world, Settings settings) : world_(world), settings_(settings) {
  // A ball touches a handful of fixtures in a step at most.
  touchedThisStep_.reserve(32);
}

BallSolver::BallId BallSolver::add(b2Vec2 position, b2Vec2 velocity, float radius, b2Filter filter,
                                   std::uintptr_t userData) {
  assert(radius > 0.0f && "BallSolver::add: radius must be positive");
  BallId id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<BallId>(balls_.size());
    balls_.emplace_back();
    // The lists that follow the number of balls grow with it, here, so that
    // a step never does: every ball may be freed at once, and a step's
    // contact begins are rarely more than two a ball.
    free_.reserve(balls_.capacity());
    contacts_.reserve(2 * balls_.capacity());
  }
  Ball& b = balls_[id];
  b = Ball{};
  b.position = position;
  b.velocity = velocity;
  b.radius = radius;
  b.filter = filter;
  b.userData = userData;
  b.alive = true;
  ++count_;
  return id;
}

void BallSolver::remove(BallId id) {
  Ball& b = at(id);
  stats_.longestLife = std::max(stats_.longestLife, b.steps);
  b.alive = false;
  free_.push_back(id);
  --count_;
}

bool BallSolver::contains(BallId id) const { return id < balls_.size() && balls_[id].alive; }

void BallSolver::setPosition(BallId id, b2Vec2 p) {
  Ball& b = at(id);
  b.position = p;
  // A teleported ball starts touching afresh, and moves again if it had been
  // sent home.
  b.touchingCount = 0;
  b.stranded = false;
}

void BallSolver::setRadius(BallId id, float r) {
  assert(r > 0.0f && "BallSolver::setRadius: radius must be positive");
  at(id).radius = r;
}

void BallSolver::setEnabled(BallId id, bool on) {
  Ball& b = at(id);
  b.enabled = on;
  if (!on) b.touchingCount = 0;
}

void BallSolver::forgetFixture(const b2Fixture* fixture) {
  for (Ball& b : balls_) {
    int kept = 0;
    for (int i = 0; i < b.touchingCount; ++i)
      if (b.touching[i] != fixture) b.touching[kept++] = b.touching[i];
    b.touchingCount = kept;
  }
  std::erase_if(contacts_, [fixture](const Contact& c) { return c.fixture == fixture; });
  if (std::erase(loops_, fixture) > 0) proxyCount_ = -1;
  if (home_ == fixture) home_ = nullptr;
  gridFresh_ = false;
}

void BallSolver::findLoops() {
  loops_.clear();
  proxyCount_ = world_.GetProxyCount();
  for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (f->GetType() == b2Shape::e_chain &&
          isLoop(*static_cast<const b2ChainShape*>(f->GetShape())))
        loops_.push_back(f);
}

void BallSolver::step(float dt) {
  assert(!world_.IsLocked() && "BallSolver::step: not inside a Box2D callback");
  contacts_.clear();
  if (dt <= 0.0f) return;
  if (world_.GetProxyCount() != proxyCount_) findLoops();
  loopBoxes_.clear();
  for (const b2Fixture* f : loops_) {
    b2AABB box = f->GetAABB(0);
    for (int child = 1; child < f->GetShape()->GetChildCount(); ++child)
      box.Combine(f->GetAABB(child));
    loopBoxes_.push_back(box);
  }
  gridFresh_ = false;  // built by the first ball that looks
  for (BallId id = 0; id < balls_.size(); ++id) {
    Ball& b = balls_[id];
    if (b.alive && b.enabled && !b.stranded) stepBall(id, b, dt);
  }
}

void BallSolver::stepBall(BallId id, Ball& ball, float dt) {
  touchedThisStep_.clear();
  ++stats_.ballSteps;
  ++ball.steps;

  // One broad-phase query per step: whatever the bounces, the ball stays
  // within speed * dt of where it starts.
  const float reach = ball.velocity.Length() * dt + ball.radius + 2.0f * kContactGap;
  gatherCandidates(ball.filter, around(ball.position, reach));
  if (candidates_.empty()) {
    ball.position += dt * ball.velocity;
    ball.touchingCount = 0;
    trackLevel(ball, dt);
    return;
  }

  // Squeezed between fixtures, a push may land in another; a few rounds.
  bool pushed = false;
  for (int round = 0; round < 3 && pushOut(id, ball); ++round) pushed = true;
  if (ball.stranded) return;
  if (pushed) gatherCandidates(ball.filter, around(ball.position, reach));

  float timeLeft = dt;
  for (int impact = 0; impact < settings_.maxImpacts && timeLeft > 0.0f; ++impact) {
    const b2Vec2 d = timeLeft * ball.velocity;
    b2AABB path;
    path.lowerBound = b2Min(ball.position, ball.position + d);
    path.upperBound = b2Max(ball.position, ball.position + d);
    const float margin = ball.radius + 2.0f * kContactGap;
    path.lowerBound -= b2Vec2(margin, margin);
    path.upperBound += b2Vec2(margin, margin);

    float first = 1.0f;
    const Candidate* hit = nullptr;
    b2Vec2 hitNormal(0.0f, 0.0f);
    for (const Candidate& c : candidates_) {
      if (c.fixture->IsSensor() || !b2TestOverlap(c.fixture->GetAABB(c.child), path)) continue;
      float fraction;
      b2Vec2 normal;
      if (timeOfImpact(ball, d, c, first, fraction, normal)) {
        first = fraction;
        hit = &c;
        hitNormal = normal;
      }
    }
    // Sensors touched on the part of the path actually travelled.
    for (const Candidate& c : candidates_) {
      if (!c.fixture->IsSensor() || !b2TestOverlap(c.fixture->GetAABB(c.child), path)) continue;
      float fraction;
      b2Vec2 normal;
      if (gap(ball.position, ball.radius, c).gap <= 0.0f ||
          timeOfImpact(ball, d, c, first, fraction, normal))
        touch(id, ball, c.fixture);
    }

    ball.position += first * d;
    if (hit == nullptr) {
      timeLeft = 0.0f;
      break;
    }
    bounce(ball, hitNormal);
    touch(id, ball, hit->fixture);
    timeLeft *= 1.0f - first;
  }
  keepTouching(ball);
  trackLevel(ball, dt);
}

void BallSolver::trackLevel(Ball& ball, float dt) {
  const float speed = ball.velocity.Length();
  const bool level = std::fabs(ball.velocity.y) < settings_.minVerticalFraction * speed;
  ball.levelSeconds = level ? ball.levelSeconds + dt : 0.0f;
  if (ball.steepCourse) ++stats_.steepSteps;
}

void BallSolver::gatherCandidates(const b2Filter& filter, const b2AABB& box) {
  if (!gridFresh_) {
    grid_.rebuild(world_);
    gridFresh_ = true;
    // No query answers more than every fixture; room for twice as many
    // when it must grow, as the field fills.
    const auto most = static_cast<std::size_t>(grid_.size());
    if (candidates_.capacity() < most) candidates_.reserve(2 * most);
  }
  candidates_.clear();
  grid_.query(
      box, [&filter](const b2Fixture& f) { return shouldCollide(filter, f.GetFilterData()); },
      candidates_);
  // A closed outline around the box but with no link near it still counts.
  for (std::size_t i = 0; i < loops_.size(); ++i) {
    b2Fixture* f = loops_[i];
    if (!b2TestOverlap(loopBoxes_[i], box) || !shouldCollide(filter, f->GetFilterData())) continue;
    if (std::none_of(candidates_.begin(), candidates_.end(),
                     [f](const Candidate& c) { return c.fixture == f; }))
      candidates_.push_back({f, 0});
  }
}

bool BallSolver::pushOut(BallId id, Ball& ball) {
  const b2AABB box = around(ball.position, ball.radius);
  const Candidate* deepest = nullptr;
  Gap deepestGap{0.0f, b2Vec2(0.0f, 1.0f)};
  for (const Candidate& c : candidates_) {
    if (c.fixture->IsSensor()) continue;
    if (c.fixture->GetType() != b2Shape::e_chain &&
        !b2TestOverlap(c.fixture->GetAABB(c.child), box))
      continue;
    const Gap g = gap(ball.position, ball.radius, c);
    if (g.gap >= 0.0f) continue;
    touch(id, ball, c.fixture);
    if (g.gap < deepestGap.gap) {
      deepestGap = g;
      deepest = &c;
    }
  }
  if (deepest == nullptr) return false;

  ++stats_.pushedOut;

  // Ways out of the deepest fixture: straight away from its closest point,
  // or, from a shape that was moved onto the ball, through any face or
  // round any side. The shortest way may lead into a neighbour, into a wall
  // or through one (a big shape that reaches past the ceiling), so take the
  // shortest that ends clear of everything and crosses no static body.
  struct Exit {
    b2Vec2 normal;
    float push;
  };
  constexpr int kCircleExits = 8;
  Exit exits[1 + std::max(b2_maxPolygonVertices, kCircleExits)];
  int exitCount = 0;
  exits[exitCount++] = {deepestGap.normal, kContactGap - deepestGap.gap};
  const b2Fixture* fixture = deepest->fixture;
  const b2Transform& xf = fixture->GetBody()->GetTransform();
  if (fixture->GetBody()->GetType() != b2_staticBody) {
    if (fixture->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(fixture->GetShape());
      const b2Vec2 local = b2MulT(xf, ball.position);
      for (int i = 0; i < poly->m_count; ++i) {
        const float s = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
        exits[exitCount++] = {b2Mul(xf.q, poly->m_normals[i]), ball.radius + kContactGap - s};
      }
    } else if (fixture->GetType() == b2Shape::e_circle) {
      const auto* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
      const b2Vec2 rel = ball.position - b2Mul(xf, circle->m_p);
      const float reach = circle->m_radius + ball.radius + kContactGap;
      const float c = rel.LengthSquared() - reach * reach;  // < 0: inside
      for (int i = 0; i < kCircleExits; ++i) {
        const float a = 2.0f * b2_pi * static_cast<float>(i) / kCircleExits;
        const b2Vec2 u(SimMath::cos(a), SimMath::sin(a));
        const float b = b2Dot(u, rel);
        exits[exitCount++] = {u, -b + std::sqrt(std::max(0.0f, b * b - c))};
      }
    }
  }
  std::sort(exits, exits + exitCount, [](const Exit& a, const Exit& b) { return a.push < b.push; });

  // An exit can lead as far as across the fixture: look that far, and a
  // ball's width beyond.
  b2AABB view = fixture->GetAABB(deepest->child);
  const float margin = 2.0f * (ball.radius + kContactGap);
  view.lowerBound -= b2Vec2(margin, margin);
  view.upperBound += b2Vec2(margin, margin);
  view.Combine(box);
  gatherCandidates(ball.filter, view);

  for (int e = 0; e < exitCount; ++e) {
    const b2Vec2 p = ball.position + exits[e].push * exits[e].normal;
    if (!clearAt(p, ball.radius) || crossesStatic(ball.position, p)) continue;
    ball.position = p;
    if (b2Dot(ball.velocity, exits[e].normal) < 0.0f) bounce(ball, exits[e].normal);
    return true;
  }

  // Boxed in: the nearest free point, or home.
  b2Vec2 free;
  if (findFreePoint(ball, free)) {
    ++stats_.placedFree;
    b2Vec2 n = free - ball.position;
    n.Normalize();
    ball.position = free;
    if (b2Dot(ball.velocity, n) < 0.0f) bounce(ball, n);
    return true;
  }
  sendHome(id, ball);
  return false;
}

bool BallSolver::clearAt(b2Vec2 p, float radius) const {
  for (const Candidate& c : candidates_)
    if (!c.fixture->IsSensor() && gap(p, radius, c).gap < 0.0f) return false;
  return true;
}

bool BallSolver::crossesStatic(b2Vec2 a, b2Vec2 b) const {
  b2RayCastInput in;
  in.p1 = a;
  in.p2 = b;
  in.maxFraction = 1.0f;
  for (const Candidate& c : candidates_) {
    if (c.fixture->IsSensor() || c.fixture->GetBody()->GetType() != b2_staticBody) continue;
    b2RayCastOutput out;
    if (c.fixture->RayCast(&out, in, c.child)) return true;
  }
  return false;
}

bool BallSolver::findFreePoint(const Ball& ball, b2Vec2& found) {
  const float reach = settings_.placementReach;
  gatherCandidates(ball.filter, around(ball.position, reach + ball.radius + kContactGap));
  // Rings a ball radius apart, points on each about a radius apart: the
  // first clear one is (to that spacing) the nearest.
  const float step = ball.radius;
  const float need = ball.radius + kContactGap;
  for (float d = step; d <= reach; d += step) {
    const int n = std::clamp(static_cast<int>(std::ceil(2.0f * b2_pi * d / step)), 8, 96);
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * b2_pi * static_cast<float>(i) / static_cast<float>(n);
      const b2Vec2 p = ball.position + d * b2Vec2(SimMath::cos(a), SimMath::sin(a));
      if (clearAt(p, need) && !crossesStatic(ball.position, p)) {
        found = p;
        return true;
      }
    }
  }
  return false;
}

void BallSolver::sendHome(BallId id, Ball& ball) {
  if (home_ == nullptr) return;  // waits inside; a later step tries again
  ++stats_.sentHome;
  ball.stranded = true;
  touch(id, ball, home_);
  ball.touchingCount = 0;
}

bool BallSolver::castCircle(b2Vec2 from, b2Vec2 translation, float radius, b2Filter filter,
                            Hit& hit) {
  assert(radius > 0.0f && "BallSolver::castCircle: radius must be positive");
  Ball probe;
  probe.position = from;
  probe.radius = radius;
  b2AABB path;
  path.lowerBound = b2Min(from, from + translation);
  path.upperBound = b2Max(from, from + translation);
  const float margin = radius + 2.0f * kContactGap;
  path.lowerBound -= b2Vec2(margin, margin);
  path.upperBound += b2Vec2(margin, margin);
  // Fixtures may have come, gone or moved since the last step.
  gridFresh_ = false;
  gatherCandidates(filter, path);
  float first = 1.0f;
  bool any = false;
  for (const Candidate& c : candidates_) {
    if (c.fixture->IsSensor()) continue;
    float fraction;
    b2Vec2 normal;
    if (gap(from, radius, c).gap < 0.0f) continue;
    if (timeOfImpact(probe, translation, c, first, fraction, normal)) {
      first = fraction;
      any = true;
      hit.fixture = c.fixture;
      hit.normal = normal;
    }
  }
  if (!any) return false;
  hit.fraction = first;
  hit.centre = from + first * translation;
  return true;
}

bool BallSolver::timeOfImpact(const Ball& ball, b2Vec2 d, const Candidate& c, float maxFraction,
                              float& fraction, b2Vec2& normal) const {
  // The distance from a point moving on a line to a convex shape is convex in
  // time, so a Newton step from before the first root never passes it: the
  // ball is never moved into the surface.
  float t = 0.0f;
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    const Gap g = gap(ball.position + t * d, ball.radius, c);
    const float rate = b2Dot(d, g.normal);  // d(gap)/dt
    if (g.gap <= kContactGap + kTolerance) {
      if (rate >= 0.0f) return false;  // touching but leaving
      fraction = t;
      normal = g.normal;
      return true;
    }
    if (rate >= 0.0f) return false;
    t += (g.gap - kContactGap) / -rate;
    if (t > maxFraction) return false;
  }
  // Not converged (a path almost tangent to a corner): stop here, still
  // outside; the bounce is a tiny one.
  fraction = t;
  normal = gap(ball.position + t * d, ball.radius, c).normal;
  return true;
}

BallSolver::Gap BallSolver::gap(b2Vec2 centre, float radius, const b2Fixture* fixture,
                                int child) const {
  const b2Shape* shape = fixture->GetShape();
  const b2Transform& xf = fixture->GetBody()->GetTransform();
  Gap out{0.0f, b2Vec2(0.0f, 1.0f)};

  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 delta = centre - b2Mul(xf, circle->m_p);
      const float len = delta.Length();
      if (len > b2_epsilon) out.normal = (1.0f / len) * delta;
      out.gap = len - circle->m_radius - radius;
      return out;
    }
    case b2Shape::e_polygon: {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      const b2Vec2 local = b2MulT(xf, centre);
      b2Vec2 faceNormal(0.0f, 1.0f);
      const float separation = deepestFace(*poly, local, faceNormal);
      if (separation <= 0.0f) {
        // Centre inside: the way out is through the nearest face.
        out.gap = separation - radius;
        out.normal = b2Mul(xf.q, faceNormal);
        return out;
      }
      break;  // outside: closest point by GJK below
    }
    case b2Shape::e_chain: {
      const auto* chain = static_cast<const b2ChainShape*>(shape);
      if (!isLoop(*chain)) break;
      const b2Vec2 local = b2MulT(xf, centre);
      if (!insideLoop(*chain, local)) break;
      // Centre inside a closed outline: the way out is to its nearest point.
      const b2Vec2 towards = closestOnLoop(*chain, local) - local;
      const float len = towards.Length();
      if (len > b2_epsilon) out.normal = b2Mul(xf.q, (1.0f / len) * towards);
      out.gap = -len - radius;
      return out;
    }
    case b2Shape::e_edge:
      break;
    default:
      assert(false && "BallSolver: unsupported shape type");
      return out;
  }

  // Polygon core (its skin radius is ignored: the ball touches what is drawn),
  // edge or chain link: closest point to the centre.
  b2DistanceInput in;
  in.proxyA.Set(shape, child);
  in.proxyB.Set(&centre, 1, 0.0f);
  in.transformA = xf;
  in.transformB.SetIdentity();
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput d;
  b2Distance(&d, &cache, &in);
  if (d.distance > b2_epsilon) {
    out.normal = (1.0f / d.distance) * (centre - d.pointA);
  } else if (in.proxyA.m_count == 2) {
    // Centre on a segment: either side will do; take the one facing up.
    out.normal = edgeNormal(b2Mul(xf, in.proxyA.m_vertices[0]), b2Mul(xf, in.proxyA.m_vertices[1]),
                            b2Vec2(0.0f, 1.0f));
  }
  out.gap = d.distance - radius;
  return out;
}

void BallSolver::bounce(Ball& ball, b2Vec2 n) {
  b2Vec2 v = ball.velocity;
  const float speed = v.Length();
  if (speed <= b2_epsilon) return;
  const float vn = b2Dot(v, n);
  if (vn < 0.0f) v -= 2.0f * vn * n;
  ball.steepCourse = false;
  // Reflection keeps the length up to rounding; keep it exactly.
  v *= speed / v.Length();

  // Only a ball that has flown near level for a while is steepened: a level
  // bounce now and then (a vertical ball off a 45 degree face) is left alone.
  const float minVy = settings_.minVerticalFraction * speed;
  if (std::fabs(v.y) < minVy && ball.levelSeconds >= settings_.levelSeconds) {
    const float vx = std::copysign(std::sqrt(speed * speed - minVy * minVy), v.x);
    b2Vec2 steep(vx, v.y > 0.0f ? minVy : -minVy);
    // Keep leaving the surface: the other vertical sign always does when
    // this one does not.
    if (b2Dot(steep, n) <= 0.0f) steep.y = -steep.y;
    if (b2Dot(steep, n) > 0.0f) {
      v = steep;
      ++stats_.steepened;
      ball.steepCourse = true;
    }
  }
  ball.velocity = v;
}

void BallSolver::touch(BallId id, Ball& ball, b2Fixture* fixture) {
  if (std::find(touchedThisStep_.begin(), touchedThisStep_.end(), fixture) !=
      touchedThisStep_.end())
    return;
  touchedThisStep_.push_back(fixture);
  if (!wasTouching(ball, fixture)) contacts_.push_back({id, fixture});
}

bool BallSolver::wasTouching(const Ball& ball, const b2Fixture* f) const {
  return std::find(ball.touching, ball.touching + ball.touchingCount, f) !=
         ball.touching + ball.touchingCount;
}

void BallSolver::keepTouching(Ball& ball) {
  // Still touching at the end of the step: fixtures touched in it, or touched
  // before and not yet left, that are within reach now.
  const b2Fixture* next[kMaxTouching];
  int n = 0;
  auto consider = [&](const b2Fixture* f) {
    if (n == kMaxTouching || std::find(next, next + n, f) != next + n) return;
    const b2Shape* shape = f->GetShape();
    const float limit = f->IsSensor() ? 0.0f : kTouchingGap;
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      if (gap(ball.position, ball.radius, f, child).gap <= limit) {
        next[n++] = f;
        return;
      }
    }
  };
  for (const b2Fixture* f : touchedThisStep_) consider(f);
  for (int i = 0; i < ball.touchingCount; ++i) consider(ball.touching[i]);
  std::copy(next, next + n, ball.touching);
  ball.touchingCount = n;
}

}  // namespace platform
