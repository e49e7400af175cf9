#include "display/CoinAmount.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/render/FontMetrics.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Widget.hpp"

namespace game {

void CoinAmount::start() {
  text_ = gameObject().getComponent<platform::TextMesh>();
  layout();
}

void CoinAmount::update() {
  if (text_ && text_->text != laidOut_) layout();
}

void CoinAmount::layout() {
  if (!text_ || !coin) return;
  laidOut_ = text_->text;
  const float coinWidth = coin->size.x;
  const float room = std::max(0.0f, slotWidth - coinWidth - gap);
  text_->maxWidth = room;
  // As wide as the font draws it (FontMetrics), or the room when it is
  // drawn smaller to fit.
  const float wide =
      std::min(room, platform::FontMetrics::shipped().width(laidOut_) * text_->height);
  const float left = slotCenter - (coinWidth + gap + wide) * 0.5f;
  coin->center.x = left + coinWidth * 0.5f;
  platform::GameObject& o = gameObject();
  const platform::Vec3 at = o.position();
  o.setPosition({left + coinWidth + gap + wide * 0.5f, at.y, at.z});
}

}  // namespace game
