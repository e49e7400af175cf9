#pragma once

namespace platform {

class Engine;
class GameObject;

// The built-in cube: a root object "Cube" of edge 1 at the origin with a
// square sprite (drawn face on) and a BoxCollider3D of the same size.
class CubePrimitive {
 public:
  static GameObject& create(Engine& engine);
};

}  // namespace platform
