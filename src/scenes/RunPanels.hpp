#pragma once

#include <functional>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace game {
class Player;
class RunBest;
}  // namespace game

namespace scenes {

// The two end-of-run panels of the game scene, both hidden at first:
// "reviveCanvas" / "revivePanel" (one revive through a rewarded video) and
// "gameOverCanvas" / "gameOverPanel" (the score, "New best!" when the run set
// one, RETRY; a press elsewhere returns to the start menu). Canvas pixels, drawn above the field
// and the head-up display.
class RunPanels {
 public:
  // Canvas pixels: the game-over card is wide enough for its hint in one line.
  static constexpr float kOverCardWidth = 440.0f;
  struct Parts {
    platform::GameObject* reviveCanvas;
    platform::GameObject* revivePanel;
    platform::GameObject* gameOverCanvas;
    platform::GameObject* videoButton;  // starts the rewarded video
  };

  // camera carries the shooters; uiRoot's child "Game" is the head-up display.
  static Parts build(platform::Engine& e, platform::GameObject& camera,
                     platform::GameObject& uiRoot, game::Player* player, const game::RunBest* best);

  // Adds a "WATCH REPLAY" button under the game-over card of the scene just
  // built (the front end has the replay; the scene only asks for it).
  static void addWatchReplay(platform::Engine& e, std::function<void()> onClick);
};

}  // namespace scenes
