/*
 * Copies the state of the rewarded video onto the revive panel, afresh on each refresh with
 * nothing remembered in between. A missing ads object counts as None, and without a button even
 * the reason line stays as it was.
 */
#include "ads/ReviveButton.hpp"

#include "ads/googleads.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"

namespace game {

void ReviveButton::refresh() {
  if (!button) return;
  const googleads::VideoState state = ads ? ads->videoState() : googleads::VideoState::None;
  // Loading, Watched and None share the dimmed look; only the reason line tells them apart.
  const bool ready = state == googleads::VideoState::Ready;
  if (reason) {
    switch (state) {
      case googleads::VideoState::Ready:
        reason->text = kReadyReason;
        break;
      case googleads::VideoState::Loading:
        reason->text = kLoadingReason;
        break;
      case googleads::VideoState::Watched:
        reason->text = kWatchedReason;
        break;
      case googleads::VideoState::None:
        reason->text = kNoneReason;
        break;
    }
  }
  if (auto* image = button->getComponent<platform::Image>())
    image->color = ready ? readyColour : unavailableColour;
  if (platform::GameObject* caption = button->find("caption"))
    if (auto* label = caption->getComponent<platform::Label>()) {
      label->text = ready ? kReady : kUnavailable;
      label->color = ready ? readyText : unavailableText;
    }
}

}  // namespace game
