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
// lies within the fixture's box grown by kHugeReach (its fattened box grown
// by 4 * b2_aabbExtension); a bigger one is shrunk, re-inserted, at once. A
// box renewed here reaches at most kMostAhead past the fixture ahead and
// b2_aabbExtension behind, and is renewed before the fixture has travelled
// kMostAhead, so neither side ever passes kHugeReach. (The build takes
// Box2D 2.4.1 EXACT for this rule.)
constexpr float kHugeReach = 5.0f * b2_aabbExtension;
static_assert(b2_aabbExtension == 0.1f && b2_aabbMultiplier == 4.0f,
              "ShapeMover: Box2D's box margins changed; check the reaches");

// Ahead of the motion, on each moving axis, a renewed box ends on a line of
// the proxy's own lattice: lines kLattice apart, shifted by a share of
// kLattice that differs from proxy to proxy, the first at least
// b2_aabbExtension past the fixture. A field moving as one then crosses its
// proxies' lines at evenly scattered steps, a few proxies a step, and a
// field that stops or turns back finds them at scattered distances behind.
// The shift comes from the proxy's id, never from an address, so that a
// seeded run builds the same tree every time.
constexpr float kLattice = 0.28f;
constexpr float kMostAhead = b2_aabbExtension + kLattice;
static_assert(kMostAhead + b2_aabbExtension < kHugeReach - 0.01f);

float shiftFor(int proxy) {
  return kLattice * static_cast<float>((static_cast<unsigned>(proxy) * 37u) % 64u) / 64.0f;
}

// How far past `edge` (moving towards +1 or -1) the box reaches: to the
// proxy's first lattice line at least b2_aabbExtension beyond it.
float reachAhead(float edge, float sign, float shift) {
  const float from = sign * edge + b2_aabbExtension;  // the nearest allowed, along the motion
  const float line = std::ceil((from - sign * shift) / kLattice) * kLattice + sign * shift;
  const float ahead = line - sign * edge;
  return ahead < b2_aabbExtension ? b2_aabbExtension : ahead > kMostAhead ? kMostAhead : ahead;
}

}  // namespace

void ShapeMover::moveTo(b2Body& body, b2Vec2 position, float angle) {
  const b2Vec2 move = position - body.GetPosition();
  if (move.x != 0.0f || move.y != 0.0f) {
    // The world hands out its broad-phase read-only; the body's own
    // SetTransform below moves the same proxies.
    auto& bp = const_cast<b2BroadPhase&>(body.GetWorld()->GetContactManager().m_broadPhase);
    const bool turned = angle != body.GetAngle();
    const b2Transform to(position, turned ? b2Rot(angle) : body.GetTransform().q);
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
        if (bp.GetFatAABB(id).Contains(box)) continue;
        // Box2D fattens by b2_aabbExtension all round and reaches
        // b2_aabbMultiplier times the displacement further ahead.
        const float shift = shiftFor(id);
        b2Vec2 lead(0.0f, 0.0f);
        if (move.x != 0.0f) {
          const float s = move.x > 0.0f ? 1.0f : -1.0f;
          const float ahead = reachAhead(s > 0.0f ? box.upperBound.x : box.lowerBound.x, s, shift);
          lead.x = s * (ahead - b2_aabbExtension) / b2_aabbMultiplier;
        }
        if (move.y != 0.0f) {
          const float s = move.y > 0.0f ? 1.0f : -1.0f;
          const float ahead = reachAhead(s > 0.0f ? box.upperBound.y : box.lowerBound.y, s, shift);
          lead.y = s * (ahead - b2_aabbExtension) / b2_aabbMultiplier;
        }
        bp.MoveProxy(id, box, lead);
      }
    }
  }
  body.SetTransform(position, angle);
}

}  // namespace platform
