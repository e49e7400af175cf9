#include "platform/physics/ShapeMover.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_common.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace platform {

namespace {

// A fixture's box is the first member of its proxy record, which also holds
// the broad-phase id that Box2D keeps to itself.
static_assert(std::is_standard_layout_v<b2FixtureProxy> && offsetof(b2FixtureProxy, aabb) == 0);

int proxyId(const b2Fixture& f, int child) {
  return reinterpret_cast<const b2FixtureProxy*>(&f.GetAABB(child))->proxyId;
}

// Box2D 2.4.1's b2DynamicTree::MoveProxy keeps a tree box only while it
// lies within the fixture's box grown by kHugeFactor * b2_aabbExtension past
// the fattened box; a bigger one is shrunk, re-inserted, at once. The tree
// box reaches b2_aabbExtension + b2_aabbMultiplier * lead ahead of the
// fixture's box, so a lead above kMaxLead would be undone by the next
// SetTransform. (The build takes Box2D 2.4.1 EXACT for this rule.)
constexpr float kHugeFactor = 4.0f;
constexpr float kMaxLead = kHugeFactor * b2_aabbExtension / b2_aabbMultiplier;
static_assert(b2_aabbExtension == 0.1f && b2_aabbMultiplier == 4.0f,
              "ShapeMover: Box2D's box margins changed; check kHugeFactor and the leads");
static_assert(kMaxLead == 0.1f);

// The widening ahead, before Box2D's factor of b2_aabbMultiplier: 40 to 90 %
// of kMaxLead, a share that differs from proxy to proxy so that boxes leave
// at scattered steps. The share comes from the proxy's id, never from an
// address, so that a seeded run builds the same tree every time.
constexpr float kLeastLead = 0.4f * kMaxLead;
constexpr float kLeadSpread = 0.5f * kMaxLead;
float leadFor(int proxy) {
  const float share = static_cast<float>((static_cast<unsigned>(proxy) * 37u) % 64u) / 63.0f;
  return kLeastLead + kLeadSpread * share;
}

}  // namespace

void ShapeMover::moveTo(b2Body& body, b2Vec2 position, float angle) {
  const b2Vec2 move = position - body.GetPosition();
  const float length = move.Length();
  if (length > 0.0f) {
    // The world hands out its broad-phase read-only; the body's own
    // SetTransform below moves the same proxies.
    auto& bp = const_cast<b2BroadPhase&>(body.GetWorld()->GetContactManager().m_broadPhase);
    const bool turned = angle != body.GetAngle();
    const b2Transform to(position, turned ? b2Rot(angle) : body.GetTransform().q);
    const b2Vec2 along = (1.0f / length) * move;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        const int id = proxyId(*f, child);
        // A shape that only slides keeps its box's size.
        b2AABB box = f->GetAABB(child);
        if (turned) {
          f->GetShape()->ComputeAABB(&box, to, child);
        } else {
          box.lowerBound += move;
          box.upperBound += move;
        }
        if (!bp.GetFatAABB(id).Contains(box)) bp.MoveProxy(id, box, leadFor(id) * along);
      }
    }
  }
  body.SetTransform(position, angle);
}

}  // namespace platform
