/*
 * Finds boxes near a point by walking every component of each object the engine visits; the cost
 * grows with the scene, not the radius.
 */
#include "platform/physics3d/Physics3D.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics3d/BoxCollider3D.hpp"

namespace platform {

std::vector<BoxCollider3D*> Physics3D::overlapSphere(Engine& engine, Vec3 centre, float radius) {
  std::vector<BoxCollider3D*> found;
  // An object with several boxes in reach is listed once for each.
  engine.forEachObject([&](GameObject& o) {
    for (const auto& c : o.components())
      if (auto* box = componentAs<BoxCollider3D>(c.get());
          box && box->live() && box->distanceTo(centre) <= radius)
        found.push_back(box);
  });
  return found;
}

}  // namespace platform
