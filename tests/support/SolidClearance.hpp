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
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
          b2DistanceInput in;
          in.proxyA.Set(shape, child);
          in.proxyB.Set(&p, 1, 0.0f);
          in.transformA = xf;
          in.transformB.SetIdentity();
          in.useRadii = false;
          b2SimplexCache cache;
          cache.count = 0;
          b2DistanceOutput out;
          b2Distance(&out, &cache, &in);
          float d = out.distance;
          if (f->GetType() == b2Shape::e_circle) d -= shape->m_radius;
          if (out.distance == 0.0f) d = -1.0f;  // centre inside
          best = std::min(best, d);
        }
        // A closed chain is solid: a centre inside its outline is inside.
        if (f->GetType() == b2Shape::e_chain) {
          const auto* chain = static_cast<const b2ChainShape*>(shape);
          const b2Vec2 local = b2MulT(xf, p);
          bool inside = false;
          const bool loop =
              chain->m_count >= 4 && chain->m_vertices[0] == chain->m_vertices[chain->m_count - 1];
          for (int i = 0; loop && i + 1 < chain->m_count; ++i) {
            const b2Vec2 a = chain->m_vertices[i], b = chain->m_vertices[i + 1];
            if ((a.y > local.y) != (b.y > local.y) &&
                local.x < a.x + (local.y - a.y) * (b.x - a.x) / (b.y - a.y))
              inside = !inside;
          }
          if (inside) best = std::min(best, -1.0f);
        }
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
