#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>

namespace testing_support {

// An independent check on the ball solver, for tests and benchmarks: the gap
// from a ball's surface to the nearest solid fixture within reach (walls,
// shapes). Sensors and dynamic bodies (balls of a bare world) are no solids.
// Negative means the ball is inside something; -1 - radius when its centre is.
class SolidClearance {
 public:
  // reach: half the side of the box searched around centre, world units.
  static float of(const b2World& world, b2Vec2 centre, float radius, float reach = 1.0f) {
    struct Query : b2QueryCallback {
      b2Vec2 p;
      float best = b2_maxFloat;
      bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() || f->GetBody()->GetType() == b2_dynamicBody) return true;
        b2DistanceInput in;
        in.proxyA.Set(f->GetShape(), 0);
        in.proxyB.Set(&p, 1, 0.0f);
        in.transformA = f->GetBody()->GetTransform();
        in.transformB.SetIdentity();
        in.useRadii = false;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        float d = out.distance;
        if (f->GetType() == b2Shape::e_circle) d -= f->GetShape()->m_radius;
        if (out.distance == 0.0f) d = -1.0f;  // centre inside
        best = std::min(best, d);
        return true;
      }
    } q;
    q.p = centre;
    b2AABB box;
    box.lowerBound = centre - b2Vec2(reach, reach);
    box.upperBound = centre + b2Vec2(reach, reach);
    world.QueryAABB(&q, box);
    return q.best - radius;
  }
};

}  // namespace testing_support
