#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace platform {
class GameObject;
}

namespace game {

class Player;

// The run's bookkeeping in the game scene: resets the score at start, shows
// score, balls owned and money on the head-up display every frame (at any
// time scale), keeps the profile's high score and money saved, and runs the
// freeze and speed-up timers.
class GameManager : public platform::ComponentBase<GameManager> {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kSpeedUpMultiplier = 3.0f;
  static constexpr float kNormalMultiplier = 1.5f;

  // Scene content, not owned. canvas has the labelled children "score",
  // "ballCount" and "moneyScore"; fadecanvas holds "panelFadeTransition".
  Player* player = nullptr;
  platform::GameObject* canvas = nullptr;
  platform::GameObject* fadecanvas = nullptr;

  // Takes the profile's mute switch into the record: a run reached without
  // the start menu (straight from the command line) is muted too. Runs
  // after the profile's creation step and before any start step.
  void awake() override;
  void start() override;
  void update() override;

 private:
  platform::Routine turnOffCanvas(float seconds);
  platform::Routine speedDeactivate();
  platform::Routine moveDownDeactivate();
  // Sets the text of canvas's child name; answers the child (or nullptr).
  platform::GameObject* setLabel(const char* name, const std::string& text);
  // Copy the value into the profile and save it; nothing without a profile.
  void savePlayerHighScore();
  void savePlayerMoney();

  platform::GameObject* child = nullptr;
  platform::GameObject* childMoney = nullptr;
  bool running = false;  // a freeze timer is pending
};

}  // namespace game
