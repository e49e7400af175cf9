#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Vec2.hpp"

namespace platform {

class LineRenderer;

// Feeds the object's LineRenderer with the path its object travelled over the
// last `seconds` of game time, newest point first, in world space, so the
// line draws as a short trail fading behind a moving object. Needs a
// LineRenderer on the same object; does nothing without one. Allocates at
// its start only: the samples live in a ring sized for maxPoints. Samples
// nothing while the engine does not draw (Engine::drawing).
class Trail : public ComponentBase<Trail> {
 public:
  float seconds = 0.1f;  // game time covered by the trail
  int maxPoints = 8;     // points kept, newest included

  // The engine skips update() while nothing draws.
  static constexpr bool kUpdateOnlyDraws = true;

  // The ring, and its line's points, at their full size.
  void reserveAhead() override;
  void start() override;
  void update() override;
  // Assigns: the ring keeps its buffer.
  Component* renewFrom(const Component& original) override;

 private:
  struct Sample {
    Vec2 at;
    float time;
  };
  // Sample i counted from the newest (0).
  Sample& sample(std::size_t i) { return ring_[(head_ + i) % ring_.size()]; }
  void pushNewest(Sample s);
  void fitRing();

  LineRenderer* line_ = nullptr;  // a sibling component: lives as long as this one
  std::vector<Sample> ring_;
  std::size_t head_ = 0;   // index of the newest sample
  std::size_t count_ = 0;  // samples held
};

}  // namespace platform
