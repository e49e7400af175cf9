#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Builds the game scene (build number 1): field, shooters, spawner, overlays.
class GameScene {
 public:
  static void build(platform::Engine& engine);
};

}  // namespace scenes
