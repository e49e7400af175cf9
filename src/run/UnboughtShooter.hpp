#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
}

namespace game {

// A side shooter's muzzle while the shooter is not bought (its level is 0):
// drawn dim, its halo hidden, with the child "plus" shown to say the shop
// has it. A bought shooter keeps its look and the "plus" stays hidden. The
// level cannot change during a run, so this looks once, at start.
class UnboughtShooter : public platform::ComponentBase<UnboughtShooter> {
 public:
  static constexpr float kDimAlpha = 0.3f;

  const std::int32_t* level = nullptr;  // in the game-wide record

  void start() override;
};

}  // namespace game
