#pragma once

#include "platform/Component.hpp"
#include "platform/Vec3.hpp"

namespace platform {

// An animation controller with one clip: enabling it plays the clip from its
// start, in game time. Clips are simple procedural tweens of the object's
// scale and of the alpha of its sprites and labels.
class Animator : public ComponentBase<Animator> {
 public:
  enum class Clip {
    None,
    // Scale up to peakScale and fade to nothing over duration, then stay
    // hidden (a shape being destroyed).
    ShrinkFade,
    // Scale from 0 to peakScale and back over duration, repeating while
    // enabled (a hit flash on a child).
    Pulse,
  };
  Clip clip = Clip::None;
  float duration = 0.3f;
  float peakScale = 1.2f;

  void onEnabledChanged() override;
  void start() override;
  void update() override;
  // Seconds since the clip began.
  float elapsed() const { return elapsed_; }

 private:
  void begin();
  void apply(float t);
  float elapsed_ = 0.0f;
  Vec3 baseScale_{1, 1, 1};
  bool captured_ = false;
};

}  // namespace platform
