/*
 * Builds the cube from a new engine object, a 1 by 1 sprite and a collider left at its default
 * size of 1, so both match.
 */
#include "platform/physics3d/CubePrimitive.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics3d/BoxCollider3D.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace platform {

GameObject& CubePrimitive::create(Engine& engine) {
  GameObject& cube = engine.createObject("Cube");
  cube.addComponent<SpriteRenderer>().sprite = Sprite::roundedBox("Cube", {1.0f, 1.0f}, 0.0f);
  cube.addComponent<BoxCollider3D>();
  return cube;
}

}  // namespace platform
