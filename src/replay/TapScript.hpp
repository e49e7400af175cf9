#pragma once

#include <vector>

namespace platform {
class Engine;
}

namespace replay {

// A scripted tap: pixels of the reference canvas (game::ReferenceCanvas; origin
// top left, as a person reads a screenshot), pressed in the given frame and
// released in the next.
struct ScriptedTap {
  float x = 0.0f;
  float y = 0.0f;
  long frame = 0;
};

// Plays the command line's scripted taps: each goes down as touch 0 in its
// frame and up in the next. Taps are given in pixels of the reference
// canvas (game::ReferenceCanvas) with a top-left origin; the window may be any
// size, so they go through the canvas.
class TapScript {
 public:
  static void apply(const std::vector<ScriptedTap>& taps, platform::Engine& engine, long frame);
};

}  // namespace replay
