/*
 * Collects live key state between frames, which beginFrame copies into the snapshot that readers
 * see.
 */
#include "platform/input/Keys.hpp"

#include <cmath>

namespace platform {

void Keys::down(Key key) {
  // A repeated down of a key already held adds no second press.
  if (!(held_ & bit(key))) pressed_ |= bit(key);
  held_ |= bit(key);
}

void Keys::up(Key key) { held_ &= static_cast<Mask>(~bit(key)); }

void Keys::setAimAxis(float x) {
  if (!std::isfinite(x)) x = 0.0f;
  axis_ = std::fabs(x) < kDeadZone ? 0.0f : (x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x);
}

void Keys::releaseAll() {
  held_ = 0;
  axis_ = 0.0f;
}

void Keys::beginFrame() {
  frame_ = {held_, pressed_, axis_};
  pressed_ = 0;
}

}  // namespace platform
