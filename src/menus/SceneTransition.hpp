#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace platform {
class GameObject;
}

namespace game {

class Player;
class googleads;

// Moves between the five scenes. Widgets of the pages call the loaders; in
// the start menu a fresh tap of touch 0 that does not land on a selected
// widget starts a run, from 0.5 s of game time after the scene was created.
// In the game scene the same per-frame step turns the end-of-run request into
// the revive or the game-over panel.
//
// Every load happens at the end of the frame in which it is asked for.
class SceneTransition : public platform::ComponentBase<SceneTransition> {
 public:
  // Game time after creation before a tap may start a run, in seconds.
  static constexpr float kArmSeconds = 0.5f;

  // Scene content, none of it owned; all of it lives as long as the scene.
  Player* player = nullptr;                        // wiring only
  platform::GameObject* camera = nullptr;          // carries the three shooters
  platform::GameObject* pauseCanvas = nullptr;     // wiring only
  platform::GameObject* reviveCanvas = nullptr;    // parent of "revivePanel"
  platform::GameObject* gameOverCanvas = nullptr;  // parent of "gameOverPanel"
  platform::GameObject* canvas = nullptr;          // wiring only
  googleads* ga = nullptr;                         // wiring only

  // Clears the end-of-run request and disarms the tap until kArmSeconds.
  void awake() override;
  void update() override;

  // Widget handlers.
  void LoadCredits();
  void LoadThemePage();
  void loadUpgradePage();
  // Back to the start menu; a beaten high score is raised in the game-wide
  // record only (the run manager has already saved it with the profile).
  void loadGame();

  // True only when finger fingerId is over a widget and, in addition, some
  // widget is selected in the event system.
  bool IsPointerOverGameObject(int fingerId) const;

 private:
  platform::Routine turnOffx(float seconds);
  // The start menu's tap rule; true when it looked at a fresh tap.
  bool tapToPlay();
  // The revive or game-over panel once a run has ended.
  void endOfRun();

  platform::GameObject* child = nullptr;  // the last child looked up
  bool x = false;                         // armed: a tap may start a run
};

}  // namespace game
