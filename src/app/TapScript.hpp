#pragma once

#include <vector>

#include "app/CommandLine.hpp"

namespace platform {
class Engine;
}

namespace app {

// Plays the command line's scripted taps: each goes down as touch 0 in its
// frame and up in the next. Taps are given in pixels of the reference
// canvas (game::ReferenceCanvas) with a top-left origin; the window may be any
// size, so they go through the canvas.
class TapScript {
 public:
  static void apply(const std::vector<ScriptedTap>& taps, platform::Engine& engine, long frame);
};

}  // namespace app
