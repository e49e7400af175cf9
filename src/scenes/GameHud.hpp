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

  // A "REPLAY" badge under the top strip of the scene just built, while a
  // replay plays, with the viewer's speed (frames per draw) when above 1, and
  // the viewer's controls beside it: PAUSE (PLAY while paused) and CLOSE. The
  // replay's own input is what reaches the scene's widgets, so these are only
  // drawn here; the front end hit-tests the live press against the areas
  // below (canvas pixels; each at least 44 CSS px tall on a phone).
  static constexpr platform::Rect kReplayPause{{82.0f, 826.0f}, {132.0f, 64.0f}};
  static constexpr platform::Rect kReplaySpeed{{270.0f, 826.0f}, {200.0f, 64.0f}};
  static constexpr platform::Rect kReplayClose{{458.0f, 826.0f}, {132.0f, 64.0f}};
  static void addReplayBadge(platform::Engine& e, int speed);
  static void showReplaySpeed(platform::Engine& e, int speed);
  static void showReplayPaused(platform::Engine& e, bool paused);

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
