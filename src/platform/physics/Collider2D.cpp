#include "platform/physics/Collider2D.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/PolygonCollider2D.hpp"

namespace platform {

Collider2D::~Collider2D() {
  // world_ is null if the collider never registered or the world went first, and then there is
  // nothing to undo.
  if (world_) world_->remove(*this);
}

void Collider2D::awake() {
  if (!world_) engine().physics().add(*this);
}

// Disabling destroys the fixtures at once but keeps the collider registered, along with any static
// body of its own.
void Collider2D::onEnabledChanged() {
  // Switched on again: the next step makes the fixture anew.
  if (world_ && !enabled()) world_->disable(*this);
}

b2Fixture* CircleCollider2D::createFixture(b2Body& body, const b2FixtureDef& def,
                                           Vec2 scale) const {
  b2CircleShape shape;
  // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 under scale (2, -3)
  // gives 1.5.
  shape.m_radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
  shape.m_p = {offset.x * scale.x, offset.y * scale.y};
  b2FixtureDef d = def;
  d.shape = &shape;
  return body.CreateFixture(&d);
}

b2Fixture* BoxCollider2D::createFixture(b2Body& body, const b2FixtureDef& def, Vec2 scale) const {
  b2PolygonShape shape;
  // SetAsBox takes half extents, and the floor keeps a flat box from having no area: size 0 still
  // gives 0.005.
  const float hx = std::max(0.005f, std::abs(size.x * scale.x) * 0.5f);
  const float hy = std::max(0.005f, std::abs(size.y * scale.y) * 0.5f);
  shape.SetAsBox(hx, hy, {offset.x * scale.x, offset.y * scale.y}, 0.0f);
  b2FixtureDef d = def;
  d.shape = &shape;
  return body.CreateFixture(&d);
}

PolygonCollider2D::PolygonCollider2D(const PolygonCollider2D& o, std::vector<Vec2>&& buffer)
    : ComponentBase(o), points(std::move(buffer)) {
  // Assigning into the adopted buffer reuses its memory when the capacity is large enough.
  points.assign(o.points.begin(), o.points.end());
}

Component* PolygonCollider2D::renewFrom(const Component& original) {
  const auto& o = static_cast<const PolygonCollider2D&>(original);
  std::vector<Vec2> buffer = std::move(points);
  // Destruction unregisters the old collider, and the rebuilt one starts with a null world_, so
  // awake must register it again. The buffer is moved out beforehand to survive this. original
  // must be another PolygonCollider2D, as it is read afterwards.
  this->~PolygonCollider2D();
  return ::new (static_cast<void*>(this)) PolygonCollider2D(o, std::move(buffer));
}

namespace {

// True when every point lies on one circle about their centroid (to 1 %):
// such an outline is drawn as a circle and collides as one. Sets the circle.
bool roundOutline(std::span<const b2Vec2> pts, b2Vec2& centre, float& radius) {
  b2Vec2 c(0.0f, 0.0f);
  for (const b2Vec2& p : pts) c += p;
  c *= 1.0f / static_cast<float>(pts.size());
  float lo = b2_maxFloat, hi = 0.0f;
  for (const b2Vec2& p : pts) {
    const float d = b2Distance(p, c);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  if (hi <= 0.0f || lo < 0.99f * hi) return false;
  centre = c;
  radius = hi;
  return true;
}

}  // namespace

b2Fixture* PolygonCollider2D::createFixture(b2Body& body, const b2FixtureDef& def,
                                            Vec2 scale) const {
  if (points.size() < 3) return nullptr;
  auto scaled = [&](Vec2 p) {
    return b2Vec2{(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y};
  };
  b2FixtureDef d = def;
  if (points.size() <= b2_maxPolygonVertices) {
    b2Vec2 corners[b2_maxPolygonVertices];  // on the stack: shapes are made often
    for (std::size_t i = 0; i < points.size(); ++i) corners[i] = scaled(points[i]);
    b2PolygonShape shape;
    shape.Set(corners, static_cast<int32>(points.size()));
    d.shape = &shape;
    return body.CreateFixture(&d);
  }
  // The game's round outlines have a few dozen points: those stay on the
  // stack too, and only a longer one takes the heap.
  constexpr std::size_t kStackPoints = 64;
  std::array<b2Vec2, kStackPoints> onStack;
  std::vector<b2Vec2> onHeap;
  std::span<b2Vec2> pts;
  if (points.size() <= kStackPoints) {
    pts = std::span<b2Vec2>(onStack.data(), points.size());
  } else {
    onHeap.resize(points.size());
    pts = onHeap;
  }
  for (std::size_t i = 0; i < points.size(); ++i) pts[i] = scaled(points[i]);
  // Longer outlines stay solid: a round one is a true circle, any other is
  // cut into a fan of convex pieces from its first point.
  b2CircleShape circle;
  if (roundOutline(pts, circle.m_p, circle.m_radius)) {
    d.shape = &circle;
    return body.CreateFixture(&d);
  }
  b2Fixture* first = nullptr;
  constexpr std::size_t kFan = b2_maxPolygonVertices - 1;  // points after the first
  for (std::size_t i = 1; i + 1 < pts.size(); i += kFan - 1) {
    b2Vec2 piece[b2_maxPolygonVertices];
    int n = 0;
    piece[n++] = pts[0];
    for (std::size_t j = i; j < pts.size() && j < i + kFan; ++j) piece[n++] = pts[j];
    b2PolygonShape shape;
    if (n < 3) continue;
    shape.Set(piece, n);
    d.shape = &shape;
    b2Fixture* f = body.CreateFixture(&d);
    if (!first) first = f;
  }
  return first;
}

}  // namespace platform
