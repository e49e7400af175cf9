#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Builds the upgrade page (build number 2): five upgrade cards with their
// level and price, the money, a way back to the start menu.
class UpgradeScene {
 public:
  static void build(platform::Engine& engine);
};

}  // namespace scenes
