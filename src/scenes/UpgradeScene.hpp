#pragma once

namespace platform {
class Engine;
}
namespace game {
struct DailyLinks;
}

namespace scenes {

// Builds the upgrade page (build number 2): five upgrade cards with their
// level and price, the money, a way back to the start menu.
class UpgradeScene {
 public:
  // links: the front end's, whose synced profile hears the page's changes; may be null.
  static void build(platform::Engine& engine, const game::DailyLinks* links = nullptr);
};

}  // namespace scenes
