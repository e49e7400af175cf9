#include "platform/core/Time.hpp"

#include <algorithm>

namespace platform {

int Time::beginFrame(float realDeltaTime) {
  // A counter that did not advance (or ran backwards) gives a zero frame.
  unscaledDeltaTime_ = std::clamp(realDeltaTime, 0.0f, kMaxRealDeltaTime);
  unscaledClock_ += unscaledDeltaTime_;
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  clock_ += deltaTime_;
  accumulator_ += deltaTime_;
  // A small tolerance so that 1/50 s frames give exactly one step each despite
  // rounding in the accumulator.
  constexpr double kEpsilon = 1e-7;
  int steps = 0;
  while (accumulator_ + kEpsilon >= kFixedDeltaTime && steps < kMaxStepsPerFrame) {
    accumulator_ -= kFixedDeltaTime;
    ++steps;
  }
  // After a stall, drop what the cap left over rather than spiral.
  if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, double{kFixedDeltaTime});
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  return steps;
}

void Time::restore(const State& s) {
  setTimeScale(s.timeScale);
  clock_ = s.clock;
  unscaledClock_ = s.unscaledClock;
  accumulator_ = s.accumulator;
  frameCount_ = s.frameCount;
  deltaTime_ = unscaledDeltaTime_ = 0.0f;
}

}  // namespace platform
