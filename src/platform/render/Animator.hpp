#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/core/Vec3.hpp"

namespace platform {

// An animation controller with one clip: enabling it plays the clip from its
// start, in game time. Clips are simple procedural tweens of the object's
// scale, position and of the alpha of its sprites and labels. An animator
// with a trigger name waits instead, and plays its clip each time that
// trigger is set.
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
    // Jolt the local position by up to amplitude in x and y, dying away over
    // duration, then put it back exactly (a camera shake).
    Shake,
  };
  Clip clip = Clip::None;
  float duration = 0.3f;
  float peakScale = 1.2f;
  float amplitude = 0.15f;  // world units, Shake
  // Empty: play on enable. Otherwise play only when setTrigger(trigger).
  std::string trigger;

  // Plays the clip from its start when name is this animator's trigger;
  // other names are ignored. A shake set again while shaking starts over
  // around the same rest position.
  void setTrigger(std::string_view name);
  bool playing() const { return playing_; }

  void onEnabledChanged() override;
  void start() override;
  void update() override;
  // Seconds since the clip began.
  float elapsed() const { return elapsed_; }

 private:
  void begin();
  void settle();
  void apply(float t);
  float elapsed_ = 0.0f;
  Vec3 baseScale_{1, 1, 1};
  bool captured_ = false;
  bool playing_ = false;
  Vec3 restPosition_{};  // Shake: where the object returns to
};

}  // namespace platform
