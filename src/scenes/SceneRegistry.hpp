#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Build numbers of the five scenes.
enum SceneIndex : int { kStartMenu = 0, kGame = 1, kUpgrades = 2, kThemes = 3, kCredits = 4 };

// Registers the builders of every scene with the engine's scene manager.
class SceneRegistry {
 public:
  static void registerAll(platform::Engine& engine);
};

}  // namespace scenes
