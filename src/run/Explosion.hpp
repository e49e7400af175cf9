#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Vec3.hpp"
#include "platform/physics3d/TriggerListener3D.hpp"

namespace game {

// Breaks its object into a block of cubesInRow³ small cubes and blows them
// apart when its trigger touches an object named "Floor" (the name, not the
// tag). The pieces stay in the scene. Acts only through its own contact hook.
class Explosion : public platform::ComponentBase<Explosion>, public platform::TriggerListener3D {
 public:
  float cubeSize = 0.2f;  // edge of a piece, world units; also its mass
  std::int32_t cubesInRow = 5;
  float explosionForce = 50.0f;
  float explosionRadius = 4.0f;  // world units
  float explosionUpward = 0.4f;  // the blast's upward modifier, world units

  void start() override;
  void onTriggerEnter(platform::BoxCollider3D& other) override;
  // Deactivates the object, lays the pieces out around its position and
  // pushes every body within explosionRadius away from it.
  void explode();

 private:
  void createPiece(std::int32_t x, std::int32_t y, std::int32_t z);

  float cubesPivotDistance = 0.0f;  // half the edge of the whole block
  platform::Vec3 cubesPivot{};
};

}  // namespace game
