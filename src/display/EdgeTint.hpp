#pragma once

#include <vector>

#include "platform/core/Component.hpp"

namespace platform {
class Image;
}

namespace game {

// Shows a screen overlay's colour on a few smaller images instead of on the
// whole screen: the overlay's own Image is only the carrier of the colour
// (whoever flashes it writes it there; it is not drawn), and every frame each
// part takes that colour with its alpha times the part's weight. So a flash
// tints the edges or one band of the field with the carrier's timing.
class EdgeTint : public platform::ComponentBase<EdgeTint> {
 public:
  struct Part {
    platform::Image* image;  // scene content, not owned
    float weight;            // alpha multiplier; the result is capped at 1
  };
  platform::Image* carrier = nullptr;  // scene content, not owned
  std::vector<Part> parts;

  void update() override;
};

}  // namespace game
