/*
 * Replaces the object with a cube-shaped grid of small rigid cubes when it meets a trigger contact
 * named "Floor", then pushes the bodies around it outwards. start() must run first, as
 * createPiece() uses the pivot it computes.
 */
#include "run/Explosion.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics3d/BoxCollider3D.hpp"
#include "platform/physics3d/CubePrimitive.hpp"
#include "platform/physics3d/Physics3D.hpp"
#include "platform/physics3d/Rigidbody3D.hpp"

namespace game {

void Explosion::start() {
  // Half the grid's edge: 5 cubes of 0.2 give 0.5.
  cubesPivotDistance = cubeSize * cubesInRow * 0.5f;
  cubesPivot = {cubesPivotDistance, cubesPivotDistance, cubesPivotDistance};
}

void Explosion::onTriggerEnter(platform::BoxCollider3D& other) {
  if (other.gameObject().name() == "Floor") explode();
}

void Explosion::explode() {
  gameObject().setActive(false);
  // Creates cubesInRow cubed pieces, so 5 in a row makes 125. They come before the sphere query,
  // since a body made after it would get no force.
  for (std::int32_t x = 0; x < cubesInRow; ++x)
    for (std::int32_t y = 0; y < cubesInRow; ++y)
      for (std::int32_t z = 0; z < cubesInRow; ++z) createPiece(x, y, z);
  const platform::Vec3 centre = gameObject().position();
  for (platform::BoxCollider3D* c :
       platform::Physics3D::overlapSphere(engine(), centre, explosionRadius))
    if (auto* body = c->gameObject().getComponent<platform::Rigidbody3D>())
      body->addExplosionForce(explosionForce, centre, explosionRadius, explosionUpward);
}

void Explosion::createPiece(std::int32_t x, std::int32_t y, std::int32_t z) {
  platform::GameObject& piece = platform::CubePrimitive::create(engine());
  piece.setPosition(gameObject().position() +
                    platform::Vec3{cubeSize * x, cubeSize * y, cubeSize * z} - cubesPivot);
  piece.setLocalScale({cubeSize, cubeSize, cubeSize});
  // Mass follows the edge length, not the volume: halving cubeSize halves it.
  piece.addComponent<platform::Rigidbody3D>().mass = cubeSize;
}

}  // namespace game
