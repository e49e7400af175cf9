#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
}

namespace game {

// Pauses a run: shows its child "PauseMenu", stops game time and switches
// the main shooter off. Bound to the pause widget of the game scene.
class pauseParent : public platform::ComponentBase<pauseParent> {
 public:
  // The object carrying the main shooter (Target). Scene content, not owned.
  platform::GameObject* camera = nullptr;

  void pause();

 private:
  platform::GameObject* child = nullptr;
};

}  // namespace game
