#include "display/CoverFade.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"

namespace game {

void CoverFade::update() {
  const platform::Time& time = engine().time();
  if (time.frameCount() != lastFrame_ + 1)
    elapsed_ = 0.0f;
  else
    elapsed_ += time.deltaTime();
  lastFrame_ = time.frameCount();
  auto* image = gameObject().getComponent<platform::Image>();
  if (!image || seconds <= 0.0f) return;
  const float t = std::clamp(elapsed_ / seconds, 0.0f, 1.0f);
  // Ease out: the page shows through quickly, the last of the cover lingers.
  image->color.a = (1.0f - t) * (1.0f - t);
}

}  // namespace game
