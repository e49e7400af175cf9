/*
 * Keeps the speed in the engine's Time as a frames-per-draw count, which update() and cycle()
 * change and show() mirrors in the caption.
 */
#include "run/FastForward.hpp"

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Label.hpp"

namespace game {

void FastForward::update() {
  platform::Time& time = engine().time();
  if (time.timeScale() == 0.0f)
    time.setFramesPerDraw(1);
  else if (engine().input().keys().pressed(platform::Keys::kFastForward))
    cycle();
  show();
}

void FastForward::cycle() {
  platform::Time& time = engine().time();
  if (time.timeScale() == 0.0f) return;
  time.setFramesPerDraw(platform::Time::nextFramesPerDraw(time.framesPerDraw()));
  show();
}

void FastForward::show() {
  const int n = engine().time().framesPerDraw();
  // shown_ starts at 0, so the first speed is written; after that the text changes only with the
  // speed.
  if (!caption || n == shown_) return;
  shown_ = n;
  caption->text = std::to_string(n) + "x";
}

}  // namespace game
