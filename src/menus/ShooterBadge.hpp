#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"

namespace platform {
class Image;
class Label;
}  // namespace platform

namespace game {

// A side shooter's badge on the start menu, beside the play disc where the
// shooter stands in a run. Not bought (level 0): its muzzle is dim and the
// badge says "+" (the badge's button leads to the shop). Bought: the muzzle
// is bright and the badge shows the shooter's balls ("x3"). Looks at start.
class ShooterBadge : public platform::ComponentBase<ShooterBadge> {
 public:
  static constexpr float kDimAlpha = 0.3f;

  const std::int32_t* level = nullptr;  // in the game-wide record
  platform::Image* muzzle = nullptr;    // scene content, not owned
  platform::Label* mark = nullptr;      // "+" or "x n"

  void start() override;
};

}  // namespace game
