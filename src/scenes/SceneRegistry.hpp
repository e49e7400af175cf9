#pragma once

#include "menus/SceneIndex.hpp"

namespace platform {
class Engine;
}

namespace game {
struct DailyLinks;
}

namespace scenes {

// The build numbers live with the menus that load them.
using game::menus::kBoard;
using game::menus::kCredits;
using game::menus::kDevices;
using game::menus::kGame;
using game::menus::kName;
using game::menus::kSettings;
using game::menus::kStartMenu;
using game::menus::kThemes;
using game::menus::kUpgrades;
using game::menus::SceneIndex;

// Registers the builders of every scene with the engine's scene manager, and
// gives the engine the canvas they are laid out on (ReferenceCanvas).
class SceneRegistry {
 public:
  // links: the daily challenge's, from the front end (outliving every
  // scene); without them DAILY does nothing and the board is off.
  static void registerAll(platform::Engine& engine, const game::DailyLinks* links = nullptr);
};

}  // namespace scenes
