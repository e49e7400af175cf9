#pragma once

#include "platform/core/Component.hpp"

namespace game {

class Player;

// The game-over panel: shows the run's score; the next press anywhere
// records a beaten high score in the profile and returns to the start menu.
class gameOver : public platform::ComponentBase<gameOver> {
 public:
  Player* player = nullptr;  // the scene's profile; not owned

  void start() override;
  void update() override;

  // Records the run's score as the high score when it beats it, in the
  // game-wide record and, durably, in player (when given). The panel and its
  // RETRY button both end a run through it.
  static void keepBest(Player* player);
};

}  // namespace game
