#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

// The delayed starter lives in its own namespace: game::GameState is the
// game-wide record (state/GameState.hpp).
namespace game::menus {

// Starts a run 10 s of game time after its start step (a demo or attract
// screen can carry it). No scene depends on it.
class GameState : public platform::ComponentBase<GameState> {
 public:
  static constexpr float kDelaySeconds = 10.0f;

  void start() override;

 private:
  platform::Routine scene2();
};

}  // namespace game::menus
