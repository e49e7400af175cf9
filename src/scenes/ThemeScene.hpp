#pragma once

namespace platform {
class Engine;
}
namespace game {
struct DailyLinks;
}

namespace scenes {

// Builds the theme page (build number 3): the twenty ball skins and the five
// shape themes on two tabs, the current choices marked, a way back to the
// start menu.
class ThemeScene {
 public:
  // links: the front end's, whose synced profile hears the page's changes; may be null.
  static void build(platform::Engine& engine, const game::DailyLinks* links = nullptr);
};

}  // namespace scenes
