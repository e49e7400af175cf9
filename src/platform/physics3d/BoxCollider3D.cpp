/*
 * Tests axis-aligned boxes for overlap and turns new overlaps into enter events. Corners are
 * computed from the object's position and scale at each query, so nothing needs refreshing after a
 * move. In each physics step a trigger gathers the live boxes it overlaps, compares them with the
 * handles kept from its previous step, stores the new set and only then calls the listeners.
 */
#include "platform/physics3d/BoxCollider3D.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics3d/Rigidbody3D.hpp"
#include "platform/physics3d/TriggerListener3D.hpp"

namespace platform {
namespace {

// fabs keeps the extent positive under a mirrored scale, so worldMin stays below worldMax: size 2
// at scale -3 gives 3.
Vec3 halfExtent(const BoxCollider3D& box) {
  const Vec3 s = box.gameObject().lossyScale();
  return {std::fabs(box.size.x * s.x) * 0.5f, std::fabs(box.size.y * s.y) * 0.5f,
          std::fabs(box.size.z * s.z) * 0.5f};
}

void notify(GameObject& object, BoxCollider3D& other) {
  // Listeners may add components or objects: walk by index.
  for (std::size_t i = 0; i < object.components().size(); ++i)
    if (auto* l = dynamic_cast<TriggerListener3D*>(object.components()[i].get()))
      l->onTriggerEnter(other);
}

}  // namespace

BoxCollider3D::BoxCollider3D(const BoxCollider3D& other)
    : ComponentBase(other), size(other.size), isTrigger(other.isTrigger) {}

Vec3 BoxCollider3D::worldMin() const { return gameObject().position() - halfExtent(*this); }

Vec3 BoxCollider3D::worldMax() const { return gameObject().position() + halfExtent(*this); }

bool BoxCollider3D::overlaps(const BoxCollider3D& o) const {
  // The comparisons are inclusive: boxes that only share a face, such as x ranges 0..1 and 1..2,
  // overlap.
  const Vec3 a0 = worldMin(), a1 = worldMax(), b0 = o.worldMin(), b1 = o.worldMax();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z &&
         b0.z <= a1.z;
}

float BoxCollider3D::distanceTo(Vec3 p) const {
  const Vec3 lo = worldMin(), hi = worldMax();
  // Zero wins between the faces: with lo.x = 0 and hi.x = 2, p.x = 5 gives 3 and p.x = 1 gives 0.
  const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
  const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
  const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool BoxCollider3D::live() const {
  const GameObject& o = gameObject();
  return enabled() && o.activeInHierarchy() && !o.destroyPending();
}

void BoxCollider3D::fixedUpdate() {
  if (!isTrigger) return;
  std::vector<BoxCollider3D*> now;
  GameObject& self = gameObject();
  engine().forEachObject([&](GameObject& o) {
    if (&o == &self) return;
    for (const auto& c : o.components())
      if (auto* box = componentAs<BoxCollider3D>(c.get()); box && box->live() && overlaps(*box))
        now.push_back(box);
  });
  std::vector<Handle<BoxCollider3D>> touching;
  std::vector<Handle<BoxCollider3D>> began;
  for (BoxCollider3D* box : now) {
    Handle<BoxCollider3D> h = box->gameObject().handleOf(box);
    const bool wasTouching =
        std::any_of(touching_.begin(), touching_.end(),
                    [&](const Handle<BoxCollider3D>& t) { return t.get() == box; });
    if (!wasTouching) began.push_back(h);
    touching.push_back(std::move(h));
  }
  // Replaced before any listener runs, so a box that has left is forgotten and counts as new when
  // it returns.
  touching_ = std::move(touching);
  // Listeners may deactivate or destroy either side: re-check before each call.
  const Handle<BoxCollider3D> me = self.handleOf(this);
  for (const Handle<BoxCollider3D>& h : began) {
    BoxCollider3D* other = h.get();
    if (!other || !me || !live() || !other->live()) continue;
    GameObject& them = other->gameObject();
    // A pair skipped here is already in touching_: a Rigidbody3D added while they still overlap
    // brings no event.
    if (!self.getComponent<Rigidbody3D>() && !them.getComponent<Rigidbody3D>()) continue;
    notify(self, *other);
    if (h.get() && me) notify(them, *this);
  }
}

}  // namespace platform
