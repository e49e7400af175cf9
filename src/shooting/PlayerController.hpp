#pragma once

#include "platform/core/Component.hpp"

namespace game {

// Sets the shooters' stats for the run from the upgrade levels, one to one,
// when the game scene starts. The stats themselves are game-wide
// (gameState().PlayerController) so shooters, balls, shapes and the spawner
// can all reach them.
class PlayerController : public platform::ComponentBase<PlayerController> {
 public:
  void start() override;
};

}  // namespace game
