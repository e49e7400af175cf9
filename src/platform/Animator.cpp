/*
 * Plays a clip by turning elapsed game time into a scale and an alpha. begin() rewinds the clock
 * at start and at each enabling; update() advances it and passes apply() the time as a fraction of
 * duration, which goes past 1 once the clip has run through.
 */
#include "platform/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/TextMesh.hpp"

namespace platform {
namespace {

void setAlpha(GameObject& o, float alpha) {
  for (const auto& c : o.components()) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) s->color.a = alpha;
    if (auto* t = dynamic_cast<TextMesh*>(c.get())) t->color.a = alpha;
  }
  for (const auto& child : o.children()) setAlpha(*child, alpha);
}

}  // namespace

void Animator::begin() {
  elapsed_ = 0.0f;
  // Captured only once: a replay begun in mid-clip would otherwise take the shrunken scale as the
  // base.
  if (!captured_) {
    baseScale_ = gameObject().localScale();
    captured_ = true;
  }
}

void Animator::start() { begin(); }

void Animator::onEnabledChanged() {
  if (enabled()) begin();
}

void Animator::update() {
  elapsed_ += engine().time().deltaTime();
  // A duration of zero or less counts as finished, which also avoids dividing by zero.
  apply(duration > 0.0f ? elapsed_ / duration : 1.0f);
}

void Animator::apply(float t) {
  GameObject& o = gameObject();
  switch (clip) {
    case Clip::None:
      return;
    case Clip::ShrinkFade: {
      // The clamp holds the end state, scale 0 and alpha 0. With peakScale 1.2 the factor is 1.1
      // at k 0.125, 1.2 at 0.25 and 0.6 at 0.625.
      const float k = std::clamp(t, 0.0f, 1.0f);
      // Swell briefly, then shrink to nothing while fading.
      const float s = k < 0.25f ? 1.0f + (peakScale - 1.0f) * (k / 0.25f)
                                : peakScale * (1.0f - (k - 0.25f) / 0.75f);
      o.setLocalScale({baseScale_.x * s, baseScale_.y * s, baseScale_.z});
      setAlpha(o, 1.0f - k);
      return;
    }
    case Clip::Pulse: {
      // Keeping only the fraction makes the clip repeat: t 2.5 gives k 0.5, the peak.
      const float k = t - std::floor(t);
      const float s = peakScale * std::sin(k * 3.14159265f);
      o.setLocalScale({s, s, 1.0f});
      return;
    }
  }
}

}  // namespace platform
