#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class Animator;
}

namespace game {

// The camera shake: camShake sets the trigger "shake" on the camera's
// animation controller. Nothing in the game calls it; a scene may bind it to
// an event.
class Shake : public platform::ComponentBase<Shake> {
 public:
  // Scene content, not owned; nothing happens while it is unset.
  platform::Animator* camAnim = nullptr;

  void camShake();
};

}  // namespace game
