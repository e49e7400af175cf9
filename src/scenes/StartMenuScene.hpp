#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Scene 0, the start menu: title, best score and coins, the play disc (a tap
// anywhere off the buttons starts a run), the buttons to the upgrade page,
// the style page and the credits, and the sound switch.
//
// Names the components look up: "game/highscore" (screen text),
// "game/moneyScore" (world text), "fadeCanvas/panelFadeTransition".
class StartMenuScene {
 public:
  static void build(platform::Engine& e);
};

}  // namespace scenes
