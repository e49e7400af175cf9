#pragma once

#include "platform/core/Component.hpp"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace game {

// Shows a tile's lock: its picture is faded while the tile's button is off
// (a skin not yet won) and at full strength once a gauge switches it on.
class LockedTile : public platform::ComponentBase<LockedTile> {
 public:
  static constexpr float kLockedAlpha = 0.3f;

  // Scene content on the same page, not owned.
  platform::Button* button = nullptr;
  platform::Image* picture = nullptr;

  void update() override;
};

}  // namespace game
