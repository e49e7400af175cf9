#pragma once

#include <cstdint>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class Image;
class Label;
class SpriteRenderer;
class TextMesh;
}  // namespace platform

namespace game {

// How one upgrade card of the shop looks, read from the game-wide state every
// frame: the price pill is gold while the player can buy, greyed when not,
// and the caption above it then says how many coins are missing; when the
// level rises (a purchase) the level chip flashes. It changes no state.
class UpgradeCardLook : public platform::ComponentBase<UpgradeCardLook> {
 public:
  static constexpr float kFlashSeconds = 0.6f;

  // The card's price and level in the game-wide record, and its cap.
  const std::int32_t* cost = nullptr;
  const std::int32_t* level = nullptr;
  std::int32_t cap = 0;
  // Scene content, not owned.
  platform::SpriteRenderer* pill = nullptr;  // the price pill (world)
  platform::TextMesh* price = nullptr;       // the price on it (world)
  platform::Label* caption = nullptr;        // "UPGRADE" / "NEED n"; none at the cap
  platform::Image* levelChip = nullptr;
  platform::Color ready{1, 1, 1, 1}, readyText{0, 0, 0, 1};
  platform::Color greyed{0.5f, 0.5f, 0.5f, 1}, greyedText{0.8f, 0.8f, 0.8f, 1};
  platform::Color chip{0.2f, 0.2f, 0.3f, 1}, flash{1, 1, 1, 1};

  void start() override;
  void update() override;

  // Whether the card can be bought now; what the look follows.
  bool affordable() const;

 private:
  std::int32_t lastLevel_ = 0;
  float flashLeft_ = 0.0f;                     // seconds of the level flash still to show
  static constexpr std::int32_t kCapped = -1;  // shownMissing_ of a capped upgrade
  std::int32_t shownMissing_ = -2;             // the caption's coins missing; none shown yet
};

}  // namespace game
