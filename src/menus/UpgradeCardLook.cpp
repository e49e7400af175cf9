/*
 * Redraws the card on each update from the cost and level it points to and the money in the
 * game-wide record. The result of affordable picks between the ready and greyed colours, while
 * lastLevel_ and flashLeft_ carry the level flash from one update to the next. Without cost or
 * level, update leaves the look alone.
 */
#include "menus/UpgradeCardLook.hpp"

#include <algorithm>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "state/GameState.hpp"

namespace game {

namespace {

platform::Color mix(platform::Color a, platform::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

void UpgradeCardLook::start() {
  // Taking the level first keeps the update below from flashing for levels bought earlier.
  lastLevel_ = level ? *level : 0;
  update();
}

bool UpgradeCardLook::affordable() const {
  if (!cost || !level) return false;
  return *level < cap && gameState().SceneTransition.money >= *cost;
}

void UpgradeCardLook::update() {
  if (!cost || !level) return;
  const bool capped = *level >= cap;
  const bool can = affordable();
  if (pill) pill->color = can ? ready : greyed;
  if (price) price->color = can ? readyText : greyedText;
  // A capped upgrade has no caption: its price pill says "Max" already.
  const std::int32_t missing =
      capped ? kCapped : std::max<std::int32_t>(0, *cost - gameState().SceneTransition.money);
  // The text is rebuilt only when the number changes: cost 120 with 95 in hand gives "NEED 25".
  if (caption && missing != shownMissing_) {
    caption->text = capped ? "" : missing > 0 ? "NEED " + std::to_string(missing) : "UPGRADE";
    shownMissing_ = missing;
  }
  if (caption) caption->color = can ? ready : greyedText;

  if (*level > lastLevel_) flashLeft_ = kFlashSeconds;
  lastLevel_ = *level;
  // Unscaled: the shop runs at time scale 1, but the flash is the page's own.
  flashLeft_ = std::max(0.0f, flashLeft_ - engine().time().unscaledDeltaTime());
  // With 0.3 s left of 0.6, t is 0.5, halfway from chip to flash.
  if (levelChip) levelChip->color = mix(chip, flash, flashLeft_ / kFlashSeconds);
}

}  // namespace game
