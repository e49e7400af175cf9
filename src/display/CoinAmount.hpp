#pragma once

#include <string>

#include "platform/core/Component.hpp"

namespace platform {
class TextMesh;
class Widget;
}  // namespace platform

namespace game {

// A coin icon and the amount beside it, kept apart and centred together in
// a slot however many digits the amount has: the amount is shown in full,
// drawn smaller once it would not fit beside the coin. On the amount's
// object (world text on a page camera, whose units are canvas pixels, the
// coin's units). Lays out again whenever the amount changes.
class CoinAmount : public platform::ComponentBase<CoinAmount> {
 public:
  platform::Widget* coin = nullptr;  // scene content, not owned
  float slotCenter = 0.0f;           // canvas pixels
  float slotWidth = 0.0f;            // canvas pixels, coin and amount together
  float gap = 6.0f;                  // canvas pixels between them

  void start() override;
  void update() override;

 private:
  void layout();

  platform::TextMesh* text_ = nullptr;  // on this object
  std::string laidOut_;                 // the amount laid out for
};

}  // namespace game
