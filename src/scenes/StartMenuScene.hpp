#pragma once

namespace platform {
class Engine;
}

namespace game {
struct DailyLinks;
}

namespace scenes {

// Scene 0, the start menu: title, best score and coins, the play disc (a tap
// anywhere off the buttons starts a run), the buttons to the upgrade page,
// the style page and the credits, the daily challenge (with today's UTC
// date), and the sound switch.
//
// Names the components look up: "game/highscore" (screen text),
// "game/moneyScore" (world text), "fadeCanvas/panelFadeTransition".
class StartMenuScene {
 public:
  // links: the daily challenge's; without them DAILY does nothing.
  static void build(platform::Engine& e, const game::DailyLinks* links = nullptr);
};

}  // namespace scenes
