#pragma once

#include <functional>

#include "platform/core/Color.hpp"
#include "platform/core/Rect.hpp"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace scenes {

// The game scene's screen furniture: the head-up display (score, money,
// balls owned, the pause button), the pause menu and the fade-in cover.
// Positions are pixels of the reference canvas (ReferenceCanvas); the top strip sits
// above the field, which the game camera leaves free for it.
class GameHud {
 public:
  struct Parts {
    platform::GameObject* root;        // "Canvas"; its child "Game" is the display
    platform::GameObject* canvas;      // "Game": children "score", "ballCount", "moneyScore"
    platform::GameObject* fadeCanvas;  // child "panelFadeTransition"
    platform::GameObject* pauseRoot;   // carries pauseParent; child "PauseMenu"
  };

  // camera: the object carrying the main shooter, which pausing switches off;
  // leftHanded: the buttons on the left; toStartMenu: what the pause menu's
  // menu button does.
  static Parts build(platform::Engine& e, platform::GameObject& camera, bool leftHanded,
                     std::function<void()> toStartMenu);

  // A "REPLAY" badge in the top strip of the scene just built, while a
  // replay plays.
  static void addReplayBadge(platform::Engine& e);

  // A rounded, clickable button with a caption, in canvas pixels; the
  // caption draws one order above the button.
  struct ButtonDef {
    const char* name;
    platform::GameObject* parent = nullptr;
    platform::Rect rect;
    const char* caption;
    platform::Color color;
    std::function<void()> onClick = nullptr;
    int order = 0;
  };
  static platform::GameObject& button(platform::Engine& e, ButtonDef def);
};

}  // namespace scenes
