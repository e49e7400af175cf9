#pragma once

namespace platform {
class Engine;
}

namespace game {
struct DailyLinks;
}

namespace scenes {

// The devices page (scene kDevices), from SETTINGS: LINK A DEVICE with its
// code, ENTER A CODE with its field and the merge / drop / cancel question,
// and the player's devices with REMOVE. Its component is "Devices"
// (DevicesPage). Back returns to the settings.
class DevicesScene {
 public:
  static void build(platform::Engine& e, const game::DailyLinks* links);
};

}  // namespace scenes
