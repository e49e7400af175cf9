#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// The settings page (scene kSettings, reached from the start menu): the
// sound volume with - and + and a gauge, and three switches, each row a card.
class SettingsScene {
 public:
  static void build(platform::Engine& engine);
};

}  // namespace scenes
