#pragma once

namespace game::menus {

// Build numbers of the scenes. The menus load scenes by these numbers;
// the scene content registers a builder under each of them.
enum SceneIndex : int {
  kStartMenu = 0,
  kGame = 1,
  kUpgrades = 2,
  kThemes = 3,
  kCredits = 4,
  kSettings = 5,  // the comfort settings, from the start menu
  kBoard = 6,     // the daily board: today's and yesterday's best runs
  kName = 7,      // the player's name on the boards
  kDevices = 8,   // the synced profile's linked devices, from the settings
  kLastScene = kDevices
};

}  // namespace game::menus
