/*
 * Plays one clip by turning elapsed time into progress and writing scale, alpha or position
 * straight to the object. Starting, enabling and a matching trigger rewind the clock; update
 * advances it while playing. Only Shake ends by itself: ShrinkFade keeps writing its final state
 * and Pulse repeats until stopped. Stopping restores a shaken position, but leaves scale and alpha
 * as last written.
 */
#include "platform/render/Animator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/SimMath.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"

namespace platform {
namespace {

// Overwrites the alpha through the whole subtree, whatever value each sprite or label had before.
void setAlpha(GameObject& o, float alpha) {
  for (const auto& c : o.components()) {
    if (auto* s = componentAs<SpriteRenderer>(c.get())) s->color.a = alpha;
    if (auto* t = componentAs<TextMesh>(c.get())) t->color.a = alpha;
  }
  for (const auto& child : o.children()) setAlpha(*child, alpha);
}

}  // namespace

void Animator::settle() {
  // A shake cut short still puts the object back where it rests.
  if (playing_ && clip == Clip::Shake) gameObject().setLocalPosition(restPosition_);
  playing_ = false;
}

void Animator::begin() {
  settle();
  elapsed_ = 0.0f;
  playing_ = trigger.empty();
  // Taken only once: a ShrinkFade started again would otherwise use its shrunken scale as the
  // base.
  if (!captured_) {
    baseScale_ = gameObject().localScale();
    captured_ = true;
  }
}

void Animator::start() { begin(); }

void Animator::onEnabledChanged() {
  if (enabled())
    begin();
  else
    settle();
}

void Animator::setTrigger(std::string_view name) {
  if (trigger.empty() || name != trigger) return;
  // Taken only when idle: in mid-shake the position is displaced, and repeated triggers would make
  // the object drift.
  if (!playing_ && clip == Clip::Shake) restPosition_ = gameObject().localPosition();
  elapsed_ = 0.0f;
  playing_ = true;
}

void Animator::update() {
  if (!playing_) return;
  elapsed_ += engine().time().deltaTime();
  // A duration of 0 or less counts as finished, which ends a Shake on its first update.
  apply(duration > 0.0f ? elapsed_ / duration : 1.0f);
}

void Animator::apply(float t) {
  GameObject& o = gameObject();
  switch (clip) {
    case Clip::None:
      return;
    case Clip::ShrinkFade: {
      // With peakScale 1.2, s is 1 at k = 0, 1.2 at 0.25, 0.6 at 0.625 and 0 at 1.
      const float k = std::clamp(t, 0.0f, 1.0f);
      // Swell briefly, then shrink to nothing while fading.
      const float s = k < 0.25f ? 1.0f + (peakScale - 1.0f) * (k / 0.25f)
                                : peakScale * (1.0f - (k - 0.25f) / 0.75f);
      o.setLocalScale({baseScale_.x * s, baseScale_.y * s, baseScale_.z});
      setAlpha(o, 1.0f - k);
      return;
    }
    case Clip::Shake: {
      if (t >= 1.0f) {
        o.setLocalPosition(restPosition_);
        playing_ = false;
        return;
      }
      // Two unrelated sines, so the jolt is not a straight line; no random
      // draws, which would shift the game's seeded sequence.
      constexpr float kRadiansPerSecond = 2.0f * std::numbers::pi_v<float> * 24.0f;
      const float phase = elapsed_ * kRadiansPerSecond;
      const float reach = amplitude * (1.0f - t);
      o.setLocalPosition({restPosition_.x + reach * SimMath::sin(phase),
                          restPosition_.y + reach * SimMath::sin(phase * 1.37f + 1.7f),
                          restPosition_.z});
      return;
    }
    case Clip::Pulse: {
      // The fraction of t repeats the half sine: t = 2.5 gives k = 0.5, the full peakScale. The
      // scale is set outright, without baseScale_.
      const float k = t - std::floor(t);
      const float s = peakScale * SimMath::sin(k * std::numbers::pi_v<float>);
      o.setLocalScale({s, s, 1.0f});
      return;
    }
  }
}

}  // namespace platform
