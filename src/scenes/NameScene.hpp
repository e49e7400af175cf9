#pragma once

namespace platform {
class Engine;
}

namespace game {
struct DailyLinks;
}

namespace scenes {

// The name page (scene kName): the field that the platform's text input
// fills, SAVE, the answer line and the boards' rule. Its component is
// "Name" (NamePage). Back returns to the start menu.
class NameScene {
 public:
  static void build(platform::Engine& e, const game::DailyLinks* links);
};

}  // namespace scenes
