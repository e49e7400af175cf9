#pragma once

#include "platform/core/Component.hpp"

namespace game {

class Player;

// The RETRY button of the game-over panel, on a child of the panel. The
// panel's own press (anywhere) records a beaten best score and asks for the
// start menu; a press that begins on this button asks for a new run instead.
// Being a child, it runs after the panel in the same frame, and the later
// load request of a frame wins.
class RetryPress : public platform::ComponentBase<RetryPress> {
 public:
  Player* player = nullptr;  // the scene's profile; not owned

  void update() override;
};

}  // namespace game
