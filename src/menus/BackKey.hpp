#pragma once

#include <functional>

#include "platform/core/Component.hpp"

namespace game {

// Answers the back action (Escape, a phone's back key) with onBack, in the
// frame after the key went down, at any time scale.
class BackKey : public platform::ComponentBase<BackKey> {
 public:
  std::function<void()> onBack;
  // Also answers the pause key (P, a pad's Start): the game's pause toggle.
  bool pauseKeyToo = false;

  void update() override;
};

}  // namespace game
