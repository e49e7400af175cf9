/*
 * Polls the ads client at start and on every update and repaints the button to match, so no event
 * has to report that a video loaded or was used up.
 */
#include "ads/ReviveButton.hpp"

#include "ads/googleads.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"

namespace game {

void ReviveButton::refresh() {
  if (!button) return;
  const bool ready = ads && ads->videoReady();
  if (auto* image = button->getComponent<platform::Image>())
    image->color = ready ? readyColour : unavailableColour;
  if (platform::GameObject* caption = button->find("caption"))
    if (auto* label = caption->getComponent<platform::Label>()) {
      label->text = ready ? kReady : kUnavailable;
      label->color = ready ? readyText : unavailableText;
    }
}

}  // namespace game
