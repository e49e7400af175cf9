#pragma once

namespace platform {
class Engine;
}

namespace game {
struct DailyLinks;
}

namespace scenes {

// The settings page (scene kSettings, reached from the start menu): the
// sound volume with - and + and a gauge, and three switches, each row a card.
class SettingsScene {
 public:
  // links: the daily challenge's, whose server the page shows.
  static void build(platform::Engine& engine, const game::DailyLinks* links = nullptr);
};

}  // namespace scenes
