// BallSolver::cast, the solver's one read-only query, apart from the
// stepping code so that either can change without touching the other.

#include <box2d/b2_broad_phase.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "platform/physics/BallSolver.hpp"

namespace platform {

// Finds the nearest solid fixture that a ball of this radius meets on a straight path, and the
// direction it leaves in. A temporary Ball carries the query: the broad phase lists candidates,
// timeOfImpact narrows them to the earliest, and bounce turns the velocity. direction must have
// unit length for hit.distance to be a true length, and hit is written only when the result is
// true. The candidate list is a member reused between casts, so two casts must not overlap.
bool BallSolver::cast(b2Vec2 from, b2Vec2 direction, float radius, b2Filter filter,
                      float maxDistance, CastHit& hit) const {
  if (radius <= 0.0f || maxDistance <= 0.0f) return false;
  Ball ball;
  ball.position = from;
  ball.velocity = direction;
  ball.radius = radius;
  ball.filter = filter;
  ball.alive = true;
  const b2Vec2 d = maxDistance * direction;

  b2AABB path;
  // From (1, 2) along (0, -1) for 3, the centre's path spans (1, -1) to (1, 2); the margin then
  // makes room for the ball's own extent.
  path.lowerBound = b2Min(from, from + d);
  path.upperBound = b2Max(from, from + d);
  const float margin = radius + 2.0f * kContactGap;
  path.lowerBound -= b2Vec2(margin, margin);
  path.upperBound += b2Vec2(margin, margin);

  // The same broad-phase walk as a step's, into the cast's own list.
  struct Query {
    const b2BroadPhase* broadPhase;
    const b2Filter* filter;
    std::vector<Candidate>* out;
    bool QueryCallback(int32 proxyId) {
      auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
      const b2Filter& f = proxy->fixture->GetFilterData();
      // A shared non-zero group decides alone, by its sign; otherwise each side's mask must accept
      // the other's category.
      const bool collide = filter->groupIndex == f.groupIndex && filter->groupIndex != 0
                               ? filter->groupIndex > 0
                               : (filter->maskBits & f.categoryBits) != 0 &&
                                     (filter->categoryBits & f.maskBits) != 0;
      if (collide && !proxy->fixture->IsSensor())
        out->push_back({proxy->fixture, proxy->childIndex});
      return true;
    }
  };
  std::vector<Candidate>& candidates = castCandidates_;
  candidates.clear();
  const b2BroadPhase& bp = world_.GetContactManager().m_broadPhase;
  Query q{&bp, &filter, &candidates};
  bp.Query(&q, path);

  float first = 1.0f;
  const Candidate* best = nullptr;
  b2Vec2 normal(0.0f, 0.0f);
  for (const Candidate& c : candidates) {
    float fraction;
    b2Vec2 n;
    if (timeOfImpact(ball, d, c, first, fraction, n)) {
      first = fraction;
      // Points into the candidate list, which must stay unchanged until the fixture is read below.
      best = &c;
      normal = n;
    }
  }
  if (!best) return false;
  ball.position = from + first * d;
  bounce(ball, normal);
  hit.position = ball.position;
  hit.normal = normal;
  hit.direction = ball.velocity;
  hit.direction.Normalize();
  hit.distance = first * maxDistance;
  hit.fixture = best->fixture;
  return true;
}

}  // namespace platform
