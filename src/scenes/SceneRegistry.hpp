#pragma once

#include "menus/SceneIndex.hpp"

namespace platform {
class Engine;
}

namespace scenes {

// The build numbers live with the menus that load them.
using game::menus::kCredits;
using game::menus::kGame;
using game::menus::kSettings;
using game::menus::kStartMenu;
using game::menus::kThemes;
using game::menus::kUpgrades;
using game::menus::SceneIndex;

// Registers the builders of every scene with the engine's scene manager, and
// gives the engine the canvas they are laid out on (ReferenceCanvas).
class SceneRegistry {
 public:
  static void registerAll(platform::Engine& engine);
};

}  // namespace scenes
