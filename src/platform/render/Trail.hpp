#pragma once

#include <deque>

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {

// Feeds the object's LineRenderer with the path its object travelled over the
// last `seconds` of game time, newest point first, in world space, so the
// line draws as a short trail fading behind a moving object. Needs a
// LineRenderer on the same object; does nothing without one.
class Trail : public ComponentBase<Trail> {
 public:
  float seconds = 0.1f;  // game time covered by the trail
  int maxPoints = 8;     // points kept, newest included

  void start() override;
  void update() override;

 private:
  struct Sample {
    Vec2 at;
    float time;
  };
  std::deque<Sample> samples_;
};

}  // namespace platform
