#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Builds the theme page (build number 3): the twenty ball skins and the five
// shape themes on two tabs, the current choices marked, a way back to the
// start menu.
class ThemeScene {
 public:
  static void build(platform::Engine& engine);
};

}  // namespace scenes
